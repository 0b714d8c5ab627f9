#pragma once

#include <cstdint>

namespace zektrel {

// 80-bit extended precision (64-bit significand, round to nearest even) in software, for
// compilers whose long double is not that format. Covers the finite values the conversion
// meets; there are no infinities, NaNs or subnormals.
class SoftExtended {
 public:
  SoftExtended() = default;
  explicit SoftExtended(std::int64_t value);
  explicit SoftExtended(double value);

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return a + -b; }
  friend SoftExtended operator-(SoftExtended a) {
    a.negative_ = !a.negative_ && a.significand_ != 0;
    return a;
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  // The divisor is never zero here: callers check counts before dividing.
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend bool operator<(SoftExtended a, SoftExtended b);

  // Rounded to nearest even binary64.
  double ToDouble() const;
  // Towards zero; the value must fit in 63 bits.
  std::int64_t Trunc() const;

 private:
  static SoftExtended Round(bool negative, unsigned __int128 magnitude, bool sticky, int exponent);

  bool negative_ = false;
  // value = significand_ * 2^(exponent_ - 63); significand_ has its top bit set unless zero.
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace zektrel
