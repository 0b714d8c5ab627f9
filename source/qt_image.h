#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace zektrel {

struct SourceFormat;

// The Qt image module could not be loaded: it is not installed beside the program, or it is of
// another build. what() names it and where it was looked for.
class QtImageModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PNG could not be encoded; what() says why.
class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture decoded by Qt's image code, in BGR rows the module owns.
struct QtBitmap {
  std::unique_ptr<void, void (*)(void*)> owner{nullptr, nullptr};
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  std::string warning;  // the first thing Qt or libpng warned about, or empty
};

// Reads the open file `descriptor` from its start as the format's QtReading says, the format
// forced; the file stays open. Throws SourceLoadError (a module that cannot be loaded is
// Unreadable, with the module's reason).
QtBitmap ReadQtBitmap(int descriptor, const SourceFormat& format);

// Loads the module and makes the calling thread the one Qt's image code takes for its main
// thread. A program that reads pictures on threads it ends before it exits calls this first,
// from the thread that outlives them. A module that cannot be loaded is reported by the calls
// below.
void PrepareQtImage();

// Width x height 8-bit gray pixels, row after row, as the bytes of a PNG. Throws PngWriteError
// (the module missing too).
std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height);

}  // namespace zektrel
