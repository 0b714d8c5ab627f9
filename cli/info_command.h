#pragma once

#include "cli/console.h"
#include "cli/options.h"

namespace zektrel {

// `zkt info`: for each .zkt file its header, whether it holds a text, and the text as UTF-8.
// Returns 0, or 1 when any file could not be read.
int RunInfo(const InfoOptions& options, Console& console);

}  // namespace zektrel
