/*
 * Renders a converted image as a gray PNG in memory, and recognises PNG files that carry this
 * program's text chunk. The overload taking a scale only works out the size; the other samples the
 * levels into one byte per pixel and has them encoded. IsZektrelPng reads just the head of a file
 * and walks its chunks.
 */
#include "batch/gray_png.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "source/qt_image_api.h"

namespace zektrel {

std::string GrayPng(const LevelImage& image, int width, int height) {
  std::vector<std::uint8_t> gray;
  try {
    gray.resize(static_cast<std::size_t>(width) * height);
  } catch (const std::bad_alloc&) {
    // Thrown as PngWriteError, so Convert reports it against the preview's path and not as
    // OutOfMemory.
    throw PngWriteError("no memory for a PNG of " + std::to_string(width) + " × " +
                        std::to_string(height));
  }
  SampleLevels(image, width, height, gray.data());
  return EncodeGrayPng(gray.data(), width, height);
}

std::string GrayPng(const LevelImage& image, int scale) {
  return GrayPng(image, LevelImage::kWidth * scale, LevelImage::kHeight * scale);
}

bool IsZektrelPng(const std::string& path) {
  // Qt writes the text chunks right after the header chunk; a few kilobytes hold them.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) return false;
  std::string head(4096, '\0');
  const ssize_t got = read(file, head.data(), head.size());
  close(file);
  // A failed read leaves the head empty, which the signature test then refuses.
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (!head.starts_with("\x89PNG\r\n\x1a\n")) return false;
  const std::string marker = std::string(ZEKTREL_PNG_MAKER_KEY) + '\0' + ZEKTREL_PNG_MAKER;
  // Starts after the 8-byte signature. A chunk is length, type, data and checksum, 12 bytes beside
  // its data, so a header chunk of 13 bytes moves the position from 8 to 33.
  for (std::size_t at = 8; at + 8 <= head.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(head[at + k]); };
    const std::size_t length = std::size_t{byte(0)} << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string_view type(head.data() + at + 4, 4);
    if (type == "IDAT" || length > head.size()) return false;
    if (type == "tEXt" && at + 8 + length <= head.size() &&
        std::string_view(head.data() + at + 8, length) == marker) {
      return true;
    }
    at += 12 + length;
  }
  return false;
}

int ProportionalHeight(int width) {
  // Adding half the divisor rounds to the nearest row: a width of 100 gives 8864 / 128, so 69.
  return std::max(1, (width * LevelImage::kHeight + LevelImage::kWidth / 2) / LevelImage::kWidth);
}

}  // namespace zektrel
