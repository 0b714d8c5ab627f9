#pragma once

#include "cli/console.h"
#include "cli/options.h"

namespace zektrel {

// `zkt convert`: every input in turn on `options.jobs` threads. Returns the exit status: 0 when
// every input was converted, 1 when any failed. Throws UsageError.
int RunConvert(const ConvertOptions& options, Console& console);

}  // namespace zektrel
