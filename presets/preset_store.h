#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "presets/preset.h"

namespace zektrel {

// Presets live as NAME.toml in the user's configuration folder, shared by the window and zkt:
// $XDG_CONFIG_HOME/zektrel/presets, or ~/.config/zektrel/presets.

// The folder; throws PresetError when neither XDG_CONFIG_HOME nor HOME says where it is.
std::string PresetFolder();

// Why a name cannot name a preset; each front end words it.
enum class PresetNameFault {
  Empty,
  Slash,    // it would be a path
  Dot,      // a hidden file, or "." and ".."
  Control,  // control characters
  TooLong,  // more than kMaxPresetNameBytes
};
inline constexpr std::size_t kMaxPresetNameBytes = 200;  // room for ".toml" in any file name

// Why `name` cannot name a preset; nothing when it can.
std::optional<PresetNameFault> PresetNameFaultOf(const std::string& name);

// The names of the presets saved, in order; none when the folder does not exist yet.
std::vector<std::string> PresetNames();

// The preset saved as `name`, or nothing when there is none. Throws PresetError naming its file
// when it cannot be read or is damaged.
std::optional<Preset> LoadPreset(const std::string& name);

bool PresetExists(const std::string& name);

// Saves `preset` as `name` (a name without a fault), replacing one of that name, the folder made
// when missing. Throws PresetError naming the file.
void SavePreset(const std::string& name, const Preset& preset);

}  // namespace zektrel
