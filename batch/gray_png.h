#pragma once

#include <stdexcept>
#include <string>

#include "engine/image.h"

namespace zektrel {

class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `image` as the bytes of an 8-bit gray PNG of (128 x scale) x (88 x scale) pixels, each pixel
// repeated scale x scale times, to be written like any other output. Throws PngWriteError.
std::string GrayPng(const LevelImage& image, int scale);

}  // namespace zektrel
