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

// As Qt turns a 16-bit channel into 8 bits (QRgba64's div_257).
constexpr unsigned To8(unsigned x) {
  x += 128;
  return (x - (x >> 8)) >> 8;
}

// As Qt premultiplies a 16-bit channel by its alpha.
constexpr unsigned Premultiplied16(unsigned c, unsigned a) {
  const unsigned t = c * a;
  return (t + (t >> 16) + 0x8000u) >> 16;
}

inline void Rgb48ToBgr(const std::uint16_t* rgb, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgb += 3, bgr += 3) {
    bgr[0] = static_cast<std::uint8_t>(To8(rgb[2]));
    bgr[1] = static_cast<std::uint8_t>(To8(rgb[1]));
    bgr[2] = static_cast<std::uint8_t>(To8(rgb[0]));
  }
}

// 16-bit RGBA over white, premultiplied in 16 bits and then reduced, as Qt lays a 16-bit PNG's.
inline void Rgba64OverWhite(const std::uint16_t* rgba, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const unsigned a = rgba[3];
    const unsigned white = 255u - To8(a);
    bgr[0] = static_cast<std::uint8_t>(To8(Premultiplied16(rgba[2], a)) + white);
    bgr[1] = static_cast<std::uint8_t>(To8(Premultiplied16(rgba[1], a)) + white);
    bgr[2] = static_cast<std::uint8_t>(To8(Premultiplied16(rgba[0], a)) + white);
  }
}

}  // namespace zektrel
