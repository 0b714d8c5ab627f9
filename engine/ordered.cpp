/*
 * Turns gray values into four levels by comparing each pixel's place between two neighbouring
 * levels with a tiled threshold matrix. Bayer matrices grow by doubling, and the blue-noise ranks
 * come from VoidAndClusterRanks. Each shared matrix is built on the first call and kept, so
 * callers may hold the reference.
 */
#include "engine/ordered.h"

#include <array>

#include "engine/blue_noise.h"

namespace zektrel {

ThresholdMatrix BayerMatrix(int size) {
  // Each doubling puts the four copies of the smaller matrix on the diagonal first, then the
  // other diagonal, so neighbouring ranks lie far apart.
  ThresholdMatrix m{1, {0}};
  // A size that is not a power of two ends at the next one: 5 gives 8.
  while (m.size < size) {
    const int n = m.size;
    ThresholdMatrix next{2 * n, std::vector<std::uint16_t>(4 * n * n)};
    constexpr int kOffset[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 2 * n; ++y) {
      for (int x = 0; x < 2 * n; ++x) {
        // Ranks stay unique, as 4 * rank leaves room for offsets 0 to 3. The first doubling gives
        // rows 0 2 and 3 1; the second starts with 0 8 2 10.
        next.rank[y * 2 * n + x] =
            static_cast<std::uint16_t>(4 * m.rank[(y % n) * n + x % n] + kOffset[y / n][x / n]);
      }
    }
    m = std::move(next);
  }
  return m;
}

const ThresholdMatrix& Bayer4() {
  static const ThresholdMatrix matrix = BayerMatrix(4);
  return matrix;
}

const ThresholdMatrix& Bayer8() {
  static const ThresholdMatrix matrix = BayerMatrix(8);
  return matrix;
}

const ThresholdMatrix& BlueNoise64() {
  static const ThresholdMatrix matrix{64, VoidAndClusterRanks(64)};
  return matrix;
}

void OrderLevels(const GrayPlane& gray, const ThresholdMatrix& matrix, const LevelScale& scale,
                 LevelImage& output) {
  // place / step > (rank + 0.5) / cells, without a division per pixel
  const int n = matrix.size;
  std::vector<double> threshold(matrix.rank.size());
  for (std::size_t i = 0; i < threshold.size(); ++i) {
    threshold[i] = (matrix.rank[i] + 0.5) / (static_cast<double>(n) * n);
  }
  std::array<double, 3> step{};
  for (int k = 0; k < 3; ++k) step[k] = scale.Level(k + 1) - scale.Level(k);
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    const double* row = &threshold[(y % n) * n];
    for (int x = 0, column = 0; x < GrayPlane::kWidth;
         ++x, column = column + 1 == n ? 0 : column + 1) {
      const double value = scale.Working(gray.At(x, y));
      const int lower = scale.Lower(value);
      // Lower must return 0 to 2 to index step. Halfway between levels, a 4 x 4 matrix raises
      // ranks 0 to 7 (7.5 / 16 < 0.5), half its cells.
      const bool upper = value - scale.Level(lower) > row[column] * step[lower];
      output.Set(x, y, static_cast<std::uint8_t>(85 * (lower + upper)));
    }
  }
}

}  // namespace zektrel
