#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/gray_plane.h"
#include "engine/image.h"

namespace zektrel {

// What the search minimises: the picture's error as the eye merges the dots. The levels and the
// grays, in light (or, with `linear` off, in code values), are blurred with a Gaussian of one
// pixel's radius (edges repeated) and compared as CIE L* (or as the codes); the cost is the sum
// of the squared differences. Integers throughout, so that every machine finds the same picture.
std::int64_t SearchCost(const GrayPlane& gray, const LevelScale& scale, bool linear,
                        const LevelImage& levels);

// Improves `levels` (every pixel one of the two levels around its own gray, as error diffusion
// leaves them) by changing single pixels to their other level and swapping a pixel's level with
// one of its eight neighbours, while any change lowers `SearchCost`; each pixel keeps to its two
// levels.
void SearchLevels(const GrayPlane& gray, const LevelScale& scale, bool linear, LevelImage& levels);

}  // namespace zektrel
