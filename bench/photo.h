#pragma once

#include <cstdint>
#include <vector>

#include "engine/image.h"

namespace zektrel {

// A photo-like BGR picture: smooth colour gradients with fine noise, so that both the JPEG
// coder and the reduction see realistic data.
RgbImage MakePhoto(int width, int height);

// `image` encoded as a baseline 4:2:0 JPEG of quality 90.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image);

}  // namespace zektrel
