#pragma once

#include <stdexcept>
#include <string>

#include "engine/image.h"

namespace zektrel {

class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `image` as an 8-bit gray PNG of width x height pixels, each taking the level of the
// image pixel it falls on (no smoothing: the levels stay the four the handheld shows). Like the
// .zkt writer it replaces `path` only once the whole file is written. Throws PngWriteError.
void WriteGrayPng(const std::string& path, const LevelImage& image, int width, int height);

// The same at (128 x scale) x (88 x scale) pixels, each pixel repeated scale x scale times.
void WriteGrayPng(const std::string& path, const LevelImage& image, int scale);

// The height that keeps the image's shape at `width` pixels wide (at least one row).
int ProportionalHeight(int width);

}  // namespace zektrel
