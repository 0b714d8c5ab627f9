#include "batch/gray_png.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace zektrel {

std::string GrayPng(const LevelImage& image, int width, int height) {
  std::vector<std::uint8_t> gray;
  try {
    gray.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    throw PngWriteError("no memory for a PNG of " + std::to_string(width) + " × " +
                        std::to_string(height));
  }
  SampleLevels(image, width, height, gray.data());
  return EncodeGrayPng(gray.data(), width, height);
}

std::string GrayPng(const LevelImage& image, int scale) {
  return GrayPng(image, LevelImage::kWidth * scale, LevelImage::kHeight * scale);
}

int ProportionalHeight(int width) {
  return std::max(1, (width * LevelImage::kHeight + LevelImage::kWidth / 2) / LevelImage::kWidth);
}

}  // namespace zektrel
