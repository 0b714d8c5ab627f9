#pragma once

#include <cstdint>

namespace zektrel {

// A row of RGBA pixels laid over white into BGR, with the rounding Qt's premultiplication has,
// so that a picture its own library decodes comes out as the same picture read by Qt from a PNG.
inline void RgbaOverWhite(const std::uint8_t* rgba, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const unsigned a = rgba[3];
    const auto over = [a](unsigned c) {
      const unsigned t = c * a;
      return static_cast<std::uint8_t>(((t + (t >> 8) + 0x80) >> 8) + 255 - a);
    };
    bgr[0] = over(rgba[2]);
    bgr[1] = over(rgba[1]);
    bgr[2] = over(rgba[0]);
  }
}

inline void RgbToBgr(const std::uint8_t* rgb, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgb += 3, bgr += 3) {
    bgr[0] = rgb[2];
    bgr[1] = rgb[1];
    bgr[2] = rgb[0];
  }
}

// A 16-bit sample as 8 bits, rounded as Qt reduces a 16-bit PNG's.
inline std::uint8_t Reduced16(std::uint16_t sample) {
  const unsigned x = sample + 128u;
  return static_cast<std::uint8_t>((x - (x >> 8)) >> 8);
}

inline void Rgb48ToBgr(const std::uint16_t* rgb, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgb += 3, bgr += 3) {
    bgr[0] = Reduced16(rgb[2]);
    bgr[1] = Reduced16(rgb[1]);
    bgr[2] = Reduced16(rgb[0]);
  }
}

// 16-bit RGBA over white, premultiplied in 16 bits and then reduced, as Qt lays a 16-bit PNG's.
inline void Rgba64OverWhite(const std::uint16_t* rgba, std::uint8_t* bgr, int width) {
  for (int x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const std::uint32_t a = rgba[3];
    const unsigned white = 255u - Reduced16(static_cast<std::uint16_t>(a));
    const auto over = [a, white](std::uint32_t c) {
      const std::uint32_t t = c * a;
      return static_cast<std::uint8_t>(
          Reduced16(static_cast<std::uint16_t>((t + (t >> 16) + 0x8000u) >> 16)) + white);
    };
    bgr[0] = over(rgba[2]);
    bgr[1] = over(rgba[1]);
    bgr[2] = over(rgba[0]);
  }
}

}  // namespace zektrel
