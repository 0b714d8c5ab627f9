#pragma once

#include "batch/convert_options.h"
#include "cli/command.h"
#include "cli/options.h"
#include "presets/preset.h"

namespace CLI {
class App;
}

namespace zektrel {

// The command that lists the presets, and the word that stands for a preset's name on the
// command line (--preset's value, the argument of `presets save`): completion offers the names
// that command lists for every value of that name.
inline constexpr char kPresetsCommand[] = "presets";
inline constexpr char kPresetValue[] = "NAME";

// --preset NAME: the preset's settings become the options' values before any other option's
// callback runs, so that an option given beside it wins. An unknown name is a usage error; a
// damaged preset throws PresetError.
void AddPresetOption(CLI::App& command, ConvertOptions& options);

// The look `options` describe, as a preset holds it.
Preset LookOf(const ConvertOptions& options);

// `zkt presets` lists the presets' names, one a line; `zkt presets save NAME` saves the look
// convert's setting options give.
class PresetsCommand : public ZktCommand {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(Console& console) override;

 private:
  PresetsOptions options_;
  CLI::App* save_ = nullptr;
};

}  // namespace zektrel
