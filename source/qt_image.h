#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zektrel {

struct SourceFormat;

// A picture decoded by Qt's image code, in BGR rows that `owner` keeps.
struct QtBitmap {
  std::shared_ptr<const void> owner;
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  std::string warning;  // the first thing Qt or libpng warned about, or empty
};

// Reads the open file `descriptor` from its start with Qt, as the format's QtReading says, the
// format forced; the file stays open. What Qt and libpng say meanwhile becomes the reason or the
// warning, never a line on standard error. Throws SourceLoadError.
QtBitmap ReadQtBitmap(int descriptor, const SourceFormat& format);

// Makes the calling thread the one Qt's image code takes for its main thread (without an
// application object, the first thread that uses it, whose data lives to the end). A program
// that reads pictures on threads it ends before it exits calls this first, from the thread that
// outlives them.
void PrepareQtImage();

// Encodes width x height 8-bit gray pixels, row after row, as a PNG into `png`. Returns the
// reason it failed, or an empty string.
std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height, std::string& png);

}  // namespace zektrel
