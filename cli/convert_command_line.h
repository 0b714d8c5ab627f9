#pragma once

#include "batch/convert_options.h"

namespace CLI {
class App;
}

namespace zektrel {

// The options of everything a preset holds, on `command`: --preset first, so that its callback
// runs before the others' and every option given beside it wins; the choices, the brightness,
// the adjustments, the turn and the fit.
void AddLook(CLI::App& command, ConvertOptions& options);

// `zkt convert` on `app`: its inputs, settings (from the setting and adjustment tables), framing,
// text, preview and batch options, bound to `options`.
CLI::App* DefineConvert(CLI::App& app, ConvertOptions& options);

}  // namespace zektrel
