#include "engine/ordered.h"

#include "engine/blue_noise.h"

namespace zektrel {

ThresholdMatrix BayerMatrix(int size) {
  // Each doubling puts the four copies of the smaller matrix on the diagonal first, then the
  // other diagonal, so neighbouring ranks lie far apart.
  ThresholdMatrix m{1, {0}};
  while (m.size < size) {
    const int n = m.size;
    ThresholdMatrix next{2 * n, std::vector<std::uint16_t>(4 * n * n)};
    constexpr int kOffset[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 2 * n; ++y) {
      for (int x = 0; x < 2 * n; ++x) {
        next.rank[y * 2 * n + x] =
            static_cast<std::uint16_t>(4 * m.rank[(y % n) * n + x % n] + kOffset[y / n][x / n]);
      }
    }
    m = std::move(next);
  }
  return m;
}

const ThresholdMatrix& BlueNoise64() {
  static const ThresholdMatrix matrix{64, VoidAndClusterRanks(64)};
  return matrix;
}

void OrderLevels(const GrayPlane& gray, const ThresholdMatrix& matrix, const LevelScale& scale,
                 LevelImage& output) {
  const double cells = static_cast<double>(matrix.size) * matrix.size;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    const std::uint16_t* ranks = &matrix.rank[(y % matrix.size) * matrix.size];
    for (int x = 0; x < GrayPlane::kWidth; ++x) {
      const double value = scale.Working(gray.At(x, y));
      const int lower = scale.Lower(value);
      const double place =
          (value - scale.Level(lower)) / (scale.Level(lower + 1) - scale.Level(lower));
      const double threshold = (ranks[x % matrix.size] + 0.5) / cells;
      output.Set(x, y, static_cast<std::uint8_t>(85 * (place > threshold ? lower + 1 : lower)));
    }
  }
}

}  // namespace zektrel
