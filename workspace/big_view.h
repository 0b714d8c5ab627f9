#pragma once

#include <array>
#include <cstdint>

#include "engine/image.h"

namespace zektrel {

// The enlarged preview: the converted image with every pixel replicated 2 x 2, so the whole
// 256 x 176 surface is drawn.
struct BigView {
  static constexpr int kWidth = 2 * LevelImage::kWidth;
  static constexpr int kHeight = 2 * LevelImage::kHeight;

  explicit BigView(const LevelImage& image);

  std::array<std::uint8_t, kWidth * kHeight> pixels;  // gray channel values, rows top to bottom
};

}  // namespace zektrel
