#pragma once

#include <cstdint>
#include <random>

#include "engine/image.h"

namespace zektrel::test {

// A picture of noise over a slow ramp, the same for a seed on every machine.
inline RgbImage Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 3 * width; ++x) {
      image.Row(y)[x] = static_cast<std::uint8_t>((x / 3 + 3 * y + random() % 90) % 256);
    }
  }
  return image;
}

}  // namespace zektrel::test
