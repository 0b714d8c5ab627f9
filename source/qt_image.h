#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace zektrel {

// The Qt image module could not be loaded: the installation is broken.
class QtImageModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A BMP or PNG picture decoded by Qt's image code, in BGR rows the module owns.
struct QtBitmap {
  std::unique_ptr<void, void (*)(void*)> owner{nullptr, nullptr};
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
};

// Reads the open file `descriptor` from its start as a BMP (png false) or PNG with the format
// forced; the file stays open. Throws SourceLoadError, or QtImageModuleError.
// BMP: a fourth byte (alpha or padding) of 32-bit pixels is dropped.
// PNG: transparent pixels are laid over white.
QtBitmap ReadQtBitmap(int descriptor, bool png);

// Loads the module and makes the calling thread the one Qt's image code takes for its main
// thread. A program that reads pictures on threads it ends before it exits calls this first,
// from the thread that outlives them. A module that cannot be loaded is reported by the calls
// below.
void PrepareQtImage();

// Encodes width x height 8-bit gray pixels, row after row, as a PNG into `png`. Returns the
// reason it failed (the module missing too), or an empty string.
std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height, std::string& png);

}  // namespace zektrel
