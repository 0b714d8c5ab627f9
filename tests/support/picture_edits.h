#pragma once

#include <cstdint>
#include <cstring>

#include "engine/image.h"

namespace zektrel::test {

// Pictures turned, cut and laid on a pad by their own index arithmetic, as a photo editor would,
// to compare a framed conversion with the plain conversion of the edited picture.

// One elementary turn at a time; every other turn is made of these. A quarter turn clockwise
// puts the left column on top.
inline RgbImage QuarterClockwise(const RgbImage& source) {
  RgbImage turned(source.Height(), source.Width());
  for (int y = 0; y < turned.Height(); ++y) {
    for (int x = 0; x < turned.Width(); ++x) {
      std::memcpy(turned.Row(y) + 3 * x, source.Row(source.Height() - 1 - x) + 3 * y, 3);
    }
  }
  return turned;
}

inline RgbImage MirrorLeftRight(const RgbImage& source) {
  RgbImage mirrored(source.Width(), source.Height());
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      std::memcpy(mirrored.Row(y) + 3 * x, source.Row(y) + 3 * (source.Width() - 1 - x), 3);
    }
  }
  return mirrored;
}

inline RgbImage Cut(const RgbImage& source, int left, int top, int width, int height) {
  RgbImage part(width, height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(part.Row(y), source.Row(top + y) + 3 * left, static_cast<std::size_t>(width) * 3);
  }
  return part;
}

// `picture` enlarged `factor` times at (left, top) on a canvas of one gray.
inline RgbImage OnPad(const RgbImage& picture, int width, int height, int left, int top, int factor,
                      std::uint8_t pad) {
  RgbImage canvas(width, height);
  for (int y = 0; y < height; ++y)
    std::memset(canvas.Row(y), pad, 3 * static_cast<std::size_t>(width));
  for (int y = 0; y < picture.Height() * factor; ++y) {
    for (int x = 0; x < picture.Width() * factor; ++x) {
      std::memcpy(canvas.Row(top + y) + 3 * (left + x), picture.Row(y / factor) + 3 * (x / factor),
                  3);
    }
  }
  return canvas;
}

}  // namespace zektrel::test
