#pragma once

#include "batch/convert_options.h"

namespace CLI {
class App;
}

namespace zektrel {

// `zkt convert` on `app`: its inputs, settings (from the setting and adjustment tables), framing,
// text, preview and batch options, bound to `options`.
CLI::App* DefineConvert(CLI::App& app, ConvertOptions& options);

}  // namespace zektrel
