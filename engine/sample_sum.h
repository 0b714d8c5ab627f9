#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace zektrel {

// sum + v as the extended steps give it (added in extended precision, then stored as binary64),
// without extended arithmetic for almost every pair. Rounding twice differs from one binary64
// addition only when the exact sum lies within 2^-11 of a binary64 unit of a midpoint between
// two binary64 neighbours; those rare pairs, and sums at a power of two, take the extended path.
template <class Steps>
inline double AddSample(double sum, double v) {
  const double rounded = sum + v;
  const double vPart = rounded - sum;
  const double error = (sum - (rounded - vPart)) + (v - vPart);  // exact: sum + v - rounded
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(rounded);
  const bool powerOfTwo = (bits & 0x000F'FFFF'FFFF'FFFFull) == 0;
  // Half a unit in the last place of `rounded`, less a 2^-10 margin.
  const double nearMidpoint =
      std::bit_cast<double>(bits & 0x7FF0'0000'0000'0000ull) * (0x1p-53 - 0x1p-63);
  // Bitwise, not short-circuit: one branch, almost never taken, instead of several unpredictable.
  const bool once = (error == 0.0) | (!powerOfTwo & (std::fabs(error) < nearMidpoint));
  if (once) [[likely]]
    return rounded;
  return Steps::Accumulate(sum, v);
}

}  // namespace zektrel
