#include "engine/diffusion.h"

namespace zektrel {

void DiffuseLevels(const GrayPlane& gray, const DiffusionKernel& kernel,
                   const DiffusionOptions& options, const LevelScale& scale, LevelImage& output) {
  constexpr int kWidth = GrayPlane::kWidth;
  // Rows diffused before the first: enough for the errors to settle as they are in the middle.
  constexpr int kPrimingRows = 32;
  static_assert(kPrimingRows < GrayPlane::kHeight);
  constexpr int kMargin = 2;  // room for the columns a kernel reaches beyond the edge
  // The errors waiting for the current row and the two below it, by column.
  std::array<std::array<double, kWidth + 2 * kMargin>, 3> waiting{};
  const double share = options.strength / 100.0 / kernel.divisor;
  // The kernel's weights that pass anything on, already scaled by the strength.
  struct Tap {
    int row, column;
    double weight;
  };
  std::array<Tap, 15> taps;
  int tapCount = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (kernel.weight[r][c] != 0) taps[tapCount++] = {r, c - 2, kernel.weight[r][c] * share};
    }
  }
  // The diffusion starts on the picture's first rows mirrored above it, so that the first row
  // receives errors from above as every other row does: without them a kernel that passes
  // little along its row draws the first row of a flat field as one solid level. Only the
  // picture's own rows are written.
  for (int y = -kPrimingRows; y < GrayPlane::kHeight; ++y) {
    const int row = y < 0 ? -y : y;
    const bool leftward = options.serpentine && (y & 1) != 0;
    // Where each tap lands, relative to the pixel, in this row's direction.
    std::array<double*, 15> to;
    for (int t = 0; t < tapCount; ++t) {
      to[t] = waiting[taps[t].row].data() + kMargin + (leftward ? -taps[t].column : taps[t].column);
    }
    for (int i = 0; i < kWidth; ++i) {
      const int x = leftward ? kWidth - 1 - i : i;
      const double own = scale.Working(gray.At(x, row));
      const int lower = scale.Lower(own);
      const double value = own + waiting[0][x + kMargin];
      const int level =
          value - scale.Level(lower) < scale.Level(lower + 1) - value ? lower : lower + 1;
      if (y >= 0) output.Set(x, y, static_cast<std::uint8_t>(85 * level));
      double error = value - scale.Level(level);
      // Near the picture's edges the error goes to the neighbours inside it, so that the edges
      // keep their light too.
      if (x < kMargin || x >= kWidth - kMargin || y >= GrayPlane::kHeight - 2) {
        double inside = 0, all = 0;
        for (int t = 0; t < tapCount; ++t) {
          const int column = x + (leftward ? -taps[t].column : taps[t].column);
          all += taps[t].weight;
          if (column >= 0 && column < kWidth && y + taps[t].row < GrayPlane::kHeight) {
            inside += taps[t].weight;
          }
        }
        error = inside > 0 ? error * all / inside : 0.0;
      }
      for (int t = 0; t < tapCount; ++t) to[t][x] += error * taps[t].weight;
    }
    waiting[0] = waiting[1];
    waiting[1] = waiting[2];
    waiting[2].fill(0.0);
  }
}

}  // namespace zektrel
