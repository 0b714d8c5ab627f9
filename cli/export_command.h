#pragma once

#include "cli/console.h"
#include "cli/options.h"

namespace zektrel {

// `zkt export`: the image of a .zkt file as an 8-bit gray PNG. Returns 0, or 1 on failure (and
// then no PNG is written).
int RunExport(const ExportOptions& options, Console& console);

}  // namespace zektrel
