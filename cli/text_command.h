#pragma once

#include "cli/console.h"
#include "cli/options.h"

namespace zektrel {

// `zkt text`: prints the appended text of a .zkt file as UTF-8, or replaces or removes it and
// keeps the image. Returns 0, or 1 on failure (and then the file is left as it was).
int RunText(const TextOptions& options, Console& console);

}  // namespace zektrel
