#pragma once

namespace zektrel {

// The values are the indices of the window's radio groups.
enum class Anchor { Center = 0, TopLeft = 1, BottomRight = 2 };
enum class GrayMethod { Luminance = 0, Mean = 1 };
enum class LevelMethod { Uniform = 0, MaxMin = 1, Dither = 2 };

struct ConversionSettings {
  Anchor anchor = Anchor::Center;  // where the window sits on a source longer than 16 : 11
  GrayMethod grayMethod = GrayMethod::Luminance;
  LevelMethod levelMethod = LevelMethod::Uniform;
  int brightness = 100;  // percent, 0 .. 200

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace zektrel
