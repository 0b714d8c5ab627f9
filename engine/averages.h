#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/gray_plane.h"
#include "engine/image.h"

namespace zektrel {

// Lowest and highest average gray value of the first pass.
struct GrayRange {
  double min = 256.0;
  double max = -1.0;

  void Include(double t) {
    min = std::min(min, t);
    max = std::max(max, t);
  }
  void Include(const GrayRange& other) {
    min = std::min(min, other.min);
    max = std::max(max, other.max);
  }
  bool operator==(const GrayRange&) const = default;
};

// What the first pass gives every level method: each output pixel's average gray value t
// (brightness applied, rounded half up, 0 .. 255) and the range of them all. For the newer level
// methods each pixel's gray is averaged without the whole-number cut (AveragesUncutGrays).
struct GrayAverages {
  static constexpr int kWidth = LevelImage::kWidth;
  static constexpr int kHeight = LevelImage::kHeight;

  std::array<std::uint8_t, kWidth * kHeight> t{};  // row by row from the top left
  GrayRange range;
  // The same averages before rounding, for the methods that can use the fraction.
  GrayPlane mean;

  int At(int x, int y) const { return t[Index(x, y)]; }
  void Set(int x, int y, std::uint8_t value) { t[Index(x, y)] = value; }
  bool operator==(const GrayAverages&) const = default;

 private:
  static std::size_t Index(int x, int y) { return LevelImage::Index(x, y); }
};

}  // namespace zektrel
