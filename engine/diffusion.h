#pragma once

#include <array>
#include <string_view>

#include "engine/display.h"
#include "engine/gray_plane.h"

namespace zektrel {

// An error-diffusion kernel: the weights, over `divisor`, with which a pixel's error spreads to
// the pixels after it. Row 0 is the pixel's own row (only the columns right of it count), rows
// 1 and 2 the rows below; column 2 is the pixel's own column.
struct DiffusionKernel {
  int divisor;
  std::array<std::array<int, 5>, 3> weight;
};

// Nothing passed on: each pixel to its nearest level.
inline constexpr DiffusionKernel kNoDiffusion{1, {}};
inline constexpr DiffusionKernel kFloydSteinberg{16, {{{0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}}}};
inline constexpr DiffusionKernel kAtkinson{8,
                                           {{{0, 0, 0, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}}}};
inline constexpr DiffusionKernel kJarvisJudiceNinke{
    48, {{{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}}};
inline constexpr DiffusionKernel kStucki{42, {{{0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}}};
inline constexpr DiffusionKernel kSierraLite{4, {{{0, 0, 0, 2, 0}, {0, 1, 1, 0, 0}}}};

struct DiffusionOptions {
  bool serpentine = true;  // --no-serpentine: every row left to right
  int strength = 100;      // --strength: percent of each error passed on, 0 .. 100

  bool operator==(const DiffusionOptions&) const = default;
};

// Each pixel goes to one of the two levels around its own value, the nearer once the errors
// passed on to it are added, and only the difference to that level is diffused: only
// neighbouring levels mix, and an area keeps its average light, in its first rows as elsewhere.
void DiffuseLevels(const GrayPlane& gray, const DiffusionKernel& kernel,
                   const DiffusionOptions& options, const LevelScale& scale, LevelImage& output);

}  // namespace zektrel
