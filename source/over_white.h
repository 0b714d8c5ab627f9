#pragma once

#include <cstdint>

namespace zektrel {

// A row of RGBA pixels laid over white into BGR, with the rounding Qt's premultiplication has,
// so that a picture its own library decodes comes out as the same picture read by Qt from a PNG.
// Both take each pixel whole before writing it, so `bgr` may be the row `rgba` or `rgb` itself.
inline void RgbaOverWhite(const std::uint8_t* rgba, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    const auto over = [a](unsigned c) {
      const unsigned t = c * a;
      return static_cast<std::uint8_t>(((t + (t >> 8) + 0x80) >> 8) + 255 - a);
    };
    bgr[0] = over(b);
    bgr[1] = over(g);
    bgr[2] = over(r);
  }
}

inline void RgbToBgr(const std::uint8_t* rgb, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgb += 3, bgr += 3) {
    const std::uint8_t r = rgb[0], g = rgb[1], b = rgb[2];
    bgr[0] = b;
    bgr[1] = g;
    bgr[2] = r;
  }
}

}  // namespace zektrel
