#pragma once

#include <array>
#include <cstdint>

#include "engine/image.h"

namespace zektrel {

// The gray each of the four levels shows on the handheld's screen, as sRGB codes. The new level
// methods match the picture's light against these, so a dithered area keeps its average light.
struct DisplayModel {
  std::array<std::uint8_t, 4> codes{0, 85, 170, 255};  // --display A,B,C,D; strictly increasing

  bool operator==(const DisplayModel&) const = default;
};

// `levels` as the screen shows it: each level's channel value replaced by its gray in the
// display model. For previews only; the file holds the levels.
LevelImage ScreenGrays(const LevelImage& levels, const DisplayModel& display);

// sRGB code 0 .. 255 (fractions allowed) to linear light 0 .. 1, and back.
double SrgbToLinear(double code);
double LinearToSrgb(double light);

// The four levels and the picture's grays in the quantity the new methods compare: linear light,
// or the display's codes themselves when `linear` is off.
class LevelScale {
 public:
  LevelScale(const DisplayModel& display, bool linear);

  // A gray value (sRGB code) in working units, clamped to what the display can show.
  double Working(double code) const {
    const int whole = static_cast<int>(code);
    return whole == code && whole >= 0 && whole <= 255 ? whole_[whole] : WorkingFraction(code);
  }
  double Level(int k) const { return level_[k]; }
  // The lower of the two neighbouring levels around a working value: 0, 1 or 2.
  int Lower(double working) const {
    return working >= level_[2] ? 2 : working >= level_[1] ? 1 : 0;
  }
  int Nearest(double working) const;

 private:
  double WorkingFraction(double code) const;

  bool linear_;
  std::array<double, 4> level_{};
  std::array<double, 256> whole_{};  // Working() of each whole code, the common case
};

}  // namespace zektrel
