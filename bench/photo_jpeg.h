#pragma once

#include <cstdint>
#include <vector>

namespace zektrel::bench {

// A photograph-like picture (smooth light, textured detail, grain) encoded by libjpeg at quality
// 90 with 4:2:0 chroma.
std::vector<std::uint8_t> PhotoLikeJpeg(int width, int height);

}  // namespace zektrel::bench
