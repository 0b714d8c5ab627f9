#pragma once

#include "engine/gray_plane.h"

namespace zektrel {

// A Gaussian blur of one pixel's radius (sigma 1), rows then columns, edges repeated: the
// sharpening's unsharp mask, and the eye merging the dots in the quality benchmark.
GrayPlane BlurOnePixel(const GrayPlane& gray);

}  // namespace zektrel
