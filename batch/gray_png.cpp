#include "batch/gray_png.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "source/qt_image.h"

namespace zektrel {

std::string GrayPng(const LevelImage& image, int scale) {
  const int width = LevelImage::kWidth * scale;
  const int height = LevelImage::kHeight * scale;
  std::vector<std::uint8_t> gray;
  try {
    gray.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    throw PngWriteError("no memory for a preview of scale " + std::to_string(scale));
  }
  EnlargeLevels(image, scale, gray.data());
  std::string png;
  if (const std::string failure = EncodeGrayPng(gray.data(), width, height, png);
      !failure.empty()) {
    throw PngWriteError(failure);
  }
  return png;
}

}  // namespace zektrel
