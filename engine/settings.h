#pragma once

namespace zektrel {

// The choices of a conversion. Each value's names, captions and pass are its row in
// engine/setting_tables.h; the values themselves mean nothing outside the engine.
enum class Anchor { Center, TopLeft, BottomRight };
enum class GrayMethod { Luminance, Mean };
enum class LevelMethod { Uniform, MaxMin, Dither };

struct ConversionSettings {
  Anchor anchor = Anchor::Center;  // where the window sits on a source longer than 16 : 11
  GrayMethod grayMethod = GrayMethod::Luminance;
  LevelMethod levelMethod = LevelMethod::Uniform;
  int brightness = 100;  // percent, 0 .. 200

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace zektrel
