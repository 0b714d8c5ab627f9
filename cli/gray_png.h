#pragma once

#include <stdexcept>
#include <string>

#include "engine/image.h"

namespace zektrel {

class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `image` as an 8-bit gray PNG of (128 x scale) x (88 x scale) pixels, each pixel
// repeated scale x scale times. Like the .zkt writer it replaces `path` only once the whole
// file is written. Throws PngWriteError.
void WriteGrayPng(const std::string& path, const LevelImage& image, int scale);

}  // namespace zektrel
