#pragma once

#include <cstdint>
#include <vector>

#include "engine/display.h"
#include "engine/gray_plane.h"

namespace zektrel {

// A square matrix of thresholds tiled over the picture: each cell holds its rank 0 .. n*n - 1,
// and a pixel takes the upper of its two neighbouring levels when its place between them lies
// above (rank + 0.5) / (n * n).
struct ThresholdMatrix {
  int size = 0;
  std::vector<std::uint16_t> rank;  // row by row
};

// The Bayer matrix of 2^k x 2^k cells, and the two the level methods use.
ThresholdMatrix BayerMatrix(int size);
const ThresholdMatrix& Bayer4();
const ThresholdMatrix& Bayer8();
// The 64 x 64 blue-noise matrix, made once on first use (void and cluster, blue_noise.cpp).
const ThresholdMatrix& BlueNoise64();

void OrderLevels(const GrayPlane& gray, const ThresholdMatrix& matrix, const LevelScale& scale,
                 LevelImage& output);

}  // namespace zektrel
