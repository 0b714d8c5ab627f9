#pragma once

#include <string>

#include "engine/image.h"
#include "source/qt_image.h"

namespace zektrel {

inline constexpr char kPngExtension[] = ".png";

// `image` as the bytes of an 8-bit gray PNG of width x height pixels, each taking the level of
// the image pixel it falls on (never a blend: the levels stay the four the handheld shows), to be
// written like any other output. Throws PngWriteError.
std::string GrayPng(const LevelImage& image, int width, int height);

// The same at (128 x scale) x (88 x scale) pixels, each pixel repeated scale x scale times.
std::string GrayPng(const LevelImage& image, int scale);

// Whether the file at `path` is a PNG this program wrote (a preview or an export): its text chunk
// naming the program stands before the image data. Only such a file may be replaced by -f.
bool IsZektrelPng(const std::string& path);

// The height that keeps the image's shape at `width` pixels wide (at least one row).
int ProportionalHeight(int width);

}  // namespace zektrel
