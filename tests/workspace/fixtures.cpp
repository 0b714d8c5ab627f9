#include "tests/workspace/fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "tests/source/jpeg_fixtures.h"

namespace zektrel {
namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

void WriteGrayBmp(const std::string& path, int width, int height, std::uint8_t value) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::string bmp = "BM";
  PutLe(bmp, 54 + pixelBytes, 4);  // file size
  PutLe(bmp, 0, 4);                // reserved
  PutLe(bmp, 54, 4);               // offset of the pixels
  PutLe(bmp, 40, 4);               // BITMAPINFOHEADER
  PutLe(bmp, static_cast<std::uint32_t>(width), 4);
  PutLe(bmp, static_cast<std::uint32_t>(height), 4);  // positive: rows bottom up
  PutLe(bmp, 1, 2);                                   // planes
  PutLe(bmp, 24, 2);                                  // bits per pixel
  PutLe(bmp, 0, 4);                                   // no compression
  PutLe(bmp, pixelBytes, 4);
  PutLe(bmp, 2835, 4);  // 72 dots per inch
  PutLe(bmp, 2835, 4);
  PutLe(bmp, 0, 4);  // colours used
  PutLe(bmp, 0, 4);  // important colours
  std::string row(static_cast<std::size_t>(rowBytes), '\0');
  std::fill(row.begin(), row.begin() + width * 3, static_cast<char>(value));
  for (int y = 0; y < height; ++y) bmp += row;
  WriteBytes(path, bmp);
}

std::string GrayJpeg(int width, int height, std::uint8_t value) {
  const std::vector<std::uint8_t> jpeg = test::EncodeJpeg(
      test::JpegKind::Baseline420, width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, value));
  return std::string(jpeg.begin(), jpeg.end());
}

std::string WithoutQuantTables(const std::string& jpeg) {
  // Segments up to the first scan: 0xFF, a marker byte, a two-byte big-endian length.
  std::string out = jpeg.substr(0, 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    const std::size_t length =
        static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
    if (marker == 0xDA) break;  // the scan and everything after it stay
    if (marker != 0xDB) out += jpeg.substr(at, 2 + length);
    at += 2 + length;
  }
  return out + jpeg.substr(at);
}

}  // namespace zektrel
