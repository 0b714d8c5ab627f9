#pragma once

#include "cli/console.h"
#include "cli/options.h"
#include "presets/preset.h"

namespace CLI {
class App;
}

namespace zektrel {

// --preset NAME: the preset's settings become the options' values before any other option's
// callback runs, so that an option given beside it wins. An unknown name is a usage error; a
// damaged preset throws PresetError.
void AddPresetOption(CLI::App& command, ConvertOptions& options);

// The look `options` describe, as a preset holds it.
Preset LookOf(const ConvertOptions& options);

// `zkt presets` and its `save`, with the settings options added by `addLook`.
void AddPresets(CLI::App& app, PresetsOptions& options,
                void (*addLook)(CLI::App*, ConvertOptions&));

// Lists the presets' names, one a line, or saves one. Returns 0, or 1 on failure.
int RunPresets(const CLI::App& presets, const PresetsOptions& options, Console& console);

}  // namespace zektrel
