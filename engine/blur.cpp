/*
 * Smooths a gray plane in two one-dimensional passes, the second reading the first's result, which
 * takes far fewer reads than a square kernel.
 */
#include "engine/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zektrel {

GrayPlane Blur(const GrayPlane& gray, double sigma) {
  const int reach = static_cast<int>(std::ceil(3 * sigma));  // the weights beyond add under 0.3 %
  std::vector<double> weight(reach + 1);
  double total = 0;
  for (int d = 0; d <= reach; ++d) {
    weight[d] = std::exp(-0.5 * d * d / (sigma * sigma));
    // Each weight but the centre's serves both sides: sigma 1 gives reach 3, so seven samples.
    total += d == 0 ? weight[d] : 2 * weight[d];
  }
  const auto pass = [&](const GrayPlane& from, int dx, int dy) {
    GrayPlane to;
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      for (int x = 0; x < GrayPlane::kWidth; ++x) {
        double sum = 0;
        for (int d = -reach; d <= reach; ++d) {
          const int sx = std::clamp(x + d * dx, 0, GrayPlane::kWidth - 1);
          const int sy = std::clamp(y + d * dy, 0, GrayPlane::kHeight - 1);
          sum += weight[std::abs(d)] * from.At(sx, sy);
        }
        // Clamping drops no sample, so the full total holds at edges too.
        to.At(x, y) = static_cast<float>(sum / total);
      }
    }
    return to;
  };
  return pass(pass(gray, 1, 0), 0, 1);
}

}  // namespace zektrel
