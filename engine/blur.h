#pragma once

#include "engine/gray_plane.h"

namespace zektrel {

// A Gaussian blur, rows then columns out to 3 sigma, edges repeated: of one pixel's radius
// (sigma 1) the sharpening's unsharp mask; the eye merging the dots in the quality benchmark.
GrayPlane Blur(const GrayPlane& gray, double sigma);
inline GrayPlane BlurOnePixel(const GrayPlane& gray) { return Blur(gray, 1.0); }

}  // namespace zektrel
