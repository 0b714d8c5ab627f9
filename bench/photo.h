#pragma once

#include <cstdint>
#include <vector>

#include "engine/image.h"

namespace zektrel {

// A photo-like BGR picture: smooth colour gradients with fine noise, so that both the JPEG
// coder and the reduction see realistic data.
RgbImage MakePhoto(int width, int height);

// `image` encoded as a baseline JPEG of quality 90, 4:2:0 (4:2:2 with a vertical sampling of 1),
// with a restart marker after every `restartRows` MCU rows (none for 0).
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int verticalSampling = 2,
                                     int restartRows = 0);

// libjpeg's plain floating-point decode of `bytes` into BGR rows, into one bitmap or one row
// buffer (`bitmap` false), as the benchmarks' reference; returns the last byte decoded.
std::uint8_t PlainFloatDecode(const std::vector<std::uint8_t>& bytes, bool bitmap);

}  // namespace zektrel
