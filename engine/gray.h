#pragma once

#include <cstdint>

namespace zektrel {

// The gray value of one BGR pixel, equal to the extended formulas of Steps for every pixel.
// The exact value of a formula is a fraction; its extended evaluation can fall on the other
// side of a whole number only when the exact value is itself whole, so only those pixels need
// the extended steps. A gray pixel (B = G = R = g) gives exactly g under both formulas.
template <class Steps>
inline int LuminanceGray(const std::uint8_t* bgr) {
  const int weighted = 114 * bgr[0] + 587 * bgr[1] + 299 * bgr[2];
  const int whole = weighted / 1000;
  if (weighted != whole * 1000 || (bgr[0] == bgr[1] && bgr[1] == bgr[2])) return whole;
  return Steps::Luminance(bgr[0], bgr[1], bgr[2]);
}

template <class Steps>
inline int MeanGray(const std::uint8_t* bgr) {
  const int total = bgr[0] + bgr[1] + bgr[2];
  const int whole = total / 3;
  if (total != whole * 3 || (bgr[0] == bgr[1] && bgr[1] == bgr[2])) return whole;
  return Steps::Mean(bgr[0], bgr[1], bgr[2]);
}

}  // namespace zektrel
