#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/frame.h"
#include "engine/settings.h"

namespace zektrel {

// A look saved under a name: every setting the window shows, and the framing choices that do
// not depend on the picture (the user's turn, the fit, its pad and enlargement; never a crop).
struct Preset {
  ConversionSettings settings;
  Framing framing;  // its turn is the user's, after the picture's own orientation; no crop

  bool operator==(const Preset&) const = default;
};

// A preset that cannot be read or written: which file, and why.
class PresetError : public std::runtime_error {
 public:
  PresetError(const std::string& path, const std::string& reason)
      : std::runtime_error(path + ": " + reason), path_(path), reason_(reason) {}
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// `turn` as a quarter or half turn (or none) followed by a mirror (or none): zkt's --rotate and
// --flip, which a preset's keys name.
std::pair<Turn, Turn> RotationAndFlip(Turn turn);

// The preset as its file's TOML text: one key per setting, named after zkt's option, each value
// as zkt takes it (a choice by its name, numbers, switches as the setting itself).
std::string PresetText(const Preset& preset);

// The preset a file's text describes; a key left out keeps its default. Throws PresetError
// naming `path` for text that is not TOML, an unknown key, or a value of the wrong kind or out
// of its range.
Preset ParsePreset(std::string_view text, const std::string& path);

}  // namespace zektrel
