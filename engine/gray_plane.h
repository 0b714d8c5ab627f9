#pragma once

#include <array>

#include "engine/image.h"

namespace zektrel {

// The 128 x 88 gray values the new level methods and the tone controls work on, as sRGB codes
// 0 .. 255 with fractions kept (tone curves and linear-light averages are not whole numbers).
struct GrayPlane {
  static constexpr int kWidth = LevelImage::kWidth;
  static constexpr int kHeight = LevelImage::kHeight;

  float At(int x, int y) const { return value[y * kWidth + x]; }
  float& At(int x, int y) { return value[y * kWidth + x]; }

  std::array<float, kWidth * kHeight> value{};

  bool operator==(const GrayPlane&) const = default;
};

}  // namespace zektrel
