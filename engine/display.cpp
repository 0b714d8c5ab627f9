/*
 * Converts between sRGB codes and linear light, and tabulates a display's four levels and 256
 * whole codes once, so that looking up a whole code needs no power function.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>

namespace zektrel {

LevelImage ScreenGrays(const LevelImage& levels, const DisplayModel& display) {
  LevelImage shown;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      // Channel values are 85 apart, so 170 / 85 = 2 picks codes[2].
      shown.Set(x, y, display.codes[levels.At(x, y) / 85]);
    }
  }
  return shown;
}

double SrgbToLinear(double code) {
  const double c = code / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double light) {
  const double c = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1.0 / 2.4) - 0.055;
  return 255.0 * c;
}

LevelScale::LevelScale(const DisplayModel& display, bool linear) : linear_(linear) {
  for (int k = 0; k < 4; ++k) {
    level_[k] = linear ? SrgbToLinear(display.codes[k]) : display.codes[k];
  }
  for (int code = 0; code < 256; ++code) {
    // With codes starting at 40 and linear off, gray 10 is held as 40, within the levels' range.
    whole_[code] = std::clamp(linear ? SrgbToLinear(code) : code, level_[0], level_[3]);
  }
}

double LevelScale::WorkingFraction(double code) const {
  return std::clamp(linear_ ? SrgbToLinear(std::clamp(code, 0.0, 255.0)) : code, level_[0],
                    level_[3]);
}

int LevelScale::Nearest(double working) const {
  const int k = Lower(working);
  // A tie goes up: between levels 0 and 85, 42.5 gives 1.
  return working - level_[k] < level_[k + 1] - working ? k : k + 1;
}

}  // namespace zektrel
