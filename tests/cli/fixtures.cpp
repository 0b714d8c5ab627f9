/*
 * Makes repeatable photo-like test pictures and the .zkt bytes expected from them. PhotoPixels
 * computes RGB rows from the size and variant alone; WriteJpeg encodes them, and WritePicture
 * saves the same pixels through Qt. LibraryZkt loads, converts and writes a picture inside the
 * test process, giving bytes to hold against those of the zkt binary.
 */
#include "tests/cli/fixtures.h"

#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "datafile/zektrel_file.h"
#include "engine/convert.h"
#include "source/source_picture.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel::test {
namespace fs = std::filesystem;

namespace {

// RGB rows, three bytes a pixel. The values stay within about 60 .. 200, so that the max-min
// stretch has something to stretch.
std::vector<std::uint8_t> PhotoPixels(int width, int height, int variant) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::uint32_t grain = 12345u + static_cast<std::uint32_t>(variant) * 7919u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A linear congruential step modulo 2^32. Only its top four bits are used, so the grain adds
      // -8 to 7. The state restarts in each call, which makes equal arguments give equal pixels.
      grain = grain * 1664525u + 1013904223u;
      const double wave = std::sin((x + variant * 17) * 0.05) * std::cos(y * 0.07);
      const int base = 128 + static_cast<int>(50 * wave) + static_cast<int>(grain >> 28) - 8;
      std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      pixel[0] = static_cast<std::uint8_t>(std::clamp(base + x % 20, 0, 255));
      // Green climbs from 70 in the top row to 190 in the bottom one; max keeps a picture of one
      // row from dividing by zero.
      pixel[1] = static_cast<std::uint8_t>(70 + 120 * y / std::max(1, height - 1));
      pixel[2] = static_cast<std::uint8_t>(std::clamp(base - y % 16, 0, 255));
    }
  }
  return rgb;
}

}  // namespace

void WriteJpeg(const std::string& path, int width, int height, int variant, bool progressive) {
  const std::vector<std::uint8_t> jpeg =
      test::EncodeJpeg(progressive ? test::JpegKind::Progressive : test::JpegKind::Baseline420,
                       width, height, PhotoPixels(width, height, variant));
  WriteBytes(path, std::string(jpeg.begin(), jpeg.end()));
}

void WritePicture(const std::string& path, int width, int height, int variant) {
  const std::vector<std::uint8_t> rgb = PhotoPixels(width, height, variant);
  // QImage borrows these rows without copying, so rgb must outlive image. The stride is passed
  // because the rows are packed, while Qt would otherwise assume rows padded to four bytes.
  QImage image(rgb.data(), width, height, width * 3, QImage::Format_RGB888);
  const QString extension = QString::fromStdString(fs::path(path).extension().string());
  const char* format = extension.compare(".png", Qt::CaseInsensitive) == 0 ? "PNG" : "BMP";
  if (!image.save(QString::fromStdString(path), format)) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string LibraryZkt(const std::string& picture, const ConversionSettings& settings,
                       std::uint32_t seed, const std::optional<std::string>& text) {
  SourcePicture source = LoadSource(picture);
  LevelImage image;
  DitherGenerator dither(seed);
  ConvertImage(source.Pixels().view, settings, image, dither);
  const std::string path = picture + ".expected.zkt";
  WriteZektrel(path, image, text);
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

}  // namespace zektrel::test
