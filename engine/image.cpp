/*
 * Range-checked access to BGR rasters and to the 128 x 88 level raster, plus whole-number
 * enlargement of the latter. An owning RgbImage reads its rows through a temporary RgbView, so
 * both share one row check. EnlargeLevels takes its rows through LevelImage::Index.
 */
#include "engine/image.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zektrel {

RgbView::RgbView(int width, int height, std::ptrdiff_t stride, const std::uint8_t* pixels)
    : width_(width), height_(height), stride_(stride), pixels_(pixels) {}

const std::uint8_t* RgbView::Row(int y) const {
  if (y < 0 || y >= height_) {
    throw std::out_of_range("source row " + std::to_string(y) + " outside 0.." +
                            std::to_string(height_ - 1));
  }
  // Widened before multiplying, so a large picture's offset does not overflow int.
  return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
}

RgbImage::RgbImage(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 255) {}

// The cast only drops the const that View() adds; the bytes belong to this non-const image.
std::uint8_t* RgbImage::Row(int y) { return const_cast<std::uint8_t*>(View().Row(y)); }

RgbView RgbImage::View() const {
  return RgbView(width_, height_, static_cast<std::ptrdiff_t>(width_) * 3, pixels_.data());
}

void EnlargeLevels(const LevelImage& image, int scale, std::uint8_t* out) {
  const int width = LevelImage::kWidth * scale;
  for (int y = 0; y < LevelImage::kHeight * scale; ++y) {
    // At scale 3, output rows 0 to 2 read level row 0.
    const std::uint8_t* levels = image.Row(y / scale);
    std::uint8_t* row = out + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = levels[x / scale];
  }
}

std::size_t LevelImage::Index(int x, int y) {
  // Both coordinates are checked, since (128, 0) would otherwise land on pixel (0, 1).
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
    throw std::out_of_range("level pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside 128 x 88");
  }
  return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
}

}  // namespace zektrel
