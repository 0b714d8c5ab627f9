/*
 * Carries a look between stored presets and ConvertOptions in both directions, and lists or saves
 * presets. AddPresetOption fills the options from a preset; LookOf gathers the options into a
 * preset, which Run saves. Define has to run before Run, because it sets save_ and binds options_
 * to the parser.
 */
#include "cli/presets_command.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <tuple>

#include "cli/convert_command_line.h"
#include "cli/look_review.h"
#include "cli/messages.h"
#include "cli/report.h"
#include "cli/usage_error.h"
#include "presets/preset_store.h"

namespace zektrel {

void AddPresetOption(CLI::App& command, ConvertOptions& options) {
  command
      .add_option_function<std::string>(
          "--preset",
          [&options](const std::string& name) {
            const std::optional<Preset> preset = LoadPreset(name);
            if (!preset) throw CLI::ValidationError("--preset", NoPreset(name));
            options.settings = preset->settings;
            // A preset holds one turn where the options hold a rotation and a flip. LookOf joins
            // the two again with Then, so a change to one direction needs the other changed as
            // well.
            std::tie(options.rotate, options.flip) = RotationAndFlip(preset->framing.turn);
            options.framing.fit = preset->framing.fit;
            options.framing.pad = preset->framing.pad;
            options.framing.enlarge = preset->framing.enlarge;
          },
          "The settings saved as NAME (zkt presets lists them); the options given beside it "
          "change them")
      ->type_name(kPresetValue);
}

Preset LookOf(const ConvertOptions& options) {
  Preset preset;
  preset.settings = options.settings;
  preset.framing.turn = Then(options.rotate, options.flip);
  preset.framing.fit = options.framing.fit;
  preset.framing.pad = options.framing.pad;
  preset.framing.enlarge = options.framing.enlarge;
  return preset;
}

CLI::App* PresetsCommand::Define(CLI::App& app) {
  CLI::App* presets = app.add_subcommand(
      kPresetsCommand,
      "List the presets, the settings saved under a name by the window or by 'zkt presets save' "
      "(in $XDG_CONFIG_HOME/zektrel/presets, ~/.config/zektrel/presets by default)");
  presets->require_subcommand(0, 1);
  save_ = presets->add_subcommand(
      "save", "Save the settings the options give (zkt convert's) as the preset NAME");
  save_->add_option(kPresetValue, options_.name, "The preset's name")
      ->required()
      ->type_name(kPresetValue)
      ->check(CLI::Validator(
          [](std::string& name) {
            // Checked while the command line is parsed, so a faulty name is a usage mistake and
            // Run never gets it.
            const auto fault = PresetNameFaultOf(name);
            return fault ? PresetNameReason(*fault) : "";
          },
          ""));
  save_->add_flag("-f,--force", options_.force, "Replace a preset of that name");
  AddLook(*save_, options_.look);
  return presets;
}

int PresetsCommand::Run(Console& console) {
  try {
    // Without the save subcommand, which Define leaves optional, the command lists.
    if (!save_->parsed()) {
      for (const std::string& name : PresetNames()) console.out << name << "\n";
      return 0;
    }
    if (!options_.force && PresetExists(options_.name)) {
      // UsageError is not caught here: it reaches RunZkt, which answers with status 2. A
      // PresetError ends in the handler below with status 1.
      throw UsageError(PresetExistsReason(options_.name));
    }
    const Preset look = LookOf(options_.look);
    ReviewLook(console.err, look.settings, look.framing);  // saved with what it warns of
    SavePreset(options_.name, look);
    return 0;
  } catch (const PresetError& error) {
    Report(console.err, {error.path(), error.reason()});
    return 1;
  }
}

}  // namespace zektrel
