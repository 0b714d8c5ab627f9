#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zektrel {

// A PNG could not be encoded; what() says why.
class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the module and makes the calling thread the one Qt's image code takes for its main
// thread. A program that reads pictures on threads it ends before it exits calls this first,
// from the thread that outlives them. A module that cannot be loaded is reported by the calls
// below.
void PrepareQtImage();

// Width x height 8-bit gray pixels, row after row, as the bytes of a PNG. Throws PngWriteError
// (the module missing too).
std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height);

}  // namespace zektrel
