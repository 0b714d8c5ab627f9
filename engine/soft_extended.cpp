#include "engine/soft_extended.h"

#include <bit>
#include <cmath>
#include <utility>

namespace zektrel {
namespace {

using U128 = unsigned __int128;

int TopBit(U128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  return high != 0 ? 127 - std::countl_zero(high)
                   : 63 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// Nonzero significands have their top bit set, so the exponents decide first. Zero carries
// exponent 0 and needs its own test, or it would rank above 0.5, whose exponent is -1.
bool MagnitudeLess(std::uint64_t sigA, int expA, std::uint64_t sigB, int expB) {
  if (sigA == 0 || sigB == 0) return sigA == 0 && sigB != 0;
  return expA != expB ? expA < expB : sigA < sigB;
}

}  // namespace

// `magnitude` * 2^`exponent`, plus less than one unit of its last place when `sticky`, rounded
// to 64 significant bits, nearest even.
SoftExtended SoftExtended::Round(bool negative, U128 magnitude, bool sticky, int exponent) {
  SoftExtended result;
  if (magnitude == 0) return result;
  const int top = TopBit(magnitude);
  result.negative_ = negative;
  result.exponent_ = exponent + top;
  // A number this short fits exactly. No sticky remainder is lost here: sums and quotients that
  // carry one reach past bit 63.
  if (top <= 63) {
    result.significand_ = static_cast<std::uint64_t>(magnitude) << (63 - top);
    return result;
  }
  const int shift = top - 63;
  auto significand = static_cast<std::uint64_t>(magnitude >> shift);
  const U128 rest = magnitude & ((U128{1} << shift) - 1);
  const U128 half = U128{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (significand & 1) != 0))) {
    // All ones wrap to 0 on rounding up; the true value 2^64 is kept as 2^63 with the exponent one
    // higher.
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++result.exponent_;
    }
  }
  result.significand_ = significand;
  return result;
}

SoftExtended::SoftExtended(std::int64_t value) {
  // Negating as unsigned is defined even for the lowest int64, whose magnitude 2^63 no int64
  // holds.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  *this = Round(value < 0, magnitude, false, 0);
}

SoftExtended::SoftExtended(double value) {
  if (value == 0.0) return;
  int exponent = 0;
  // The fraction lies in [0.5, 1), so times 2^53 it is a whole number holding the double's bits
  // exactly.
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  *this = Round(value < 0, significand, false, exponent - 53);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  if (a.significand_ == 0) return b;
  if (b.significand_ == 0) return a;
  if (MagnitudeLess(a.significand_, a.exponent_, b.significand_, b.exponent_)) std::swap(a, b);
  // Both significands sit 63 places up in 128 bits, leaving room for the carry and for 63 bits
  // of the smaller operand before anything is shifted out.
  const int distance = a.exponent_ - b.exponent_;
  const U128 larger = U128{a.significand_} << 63;
  U128 smaller = 0;
  bool sticky = false;
  // At 127 or more the whole operand falls below the last unit, and from 128 the shift itself
  // would be undefined.
  if (distance < 127) {
    const U128 shifted = U128{b.significand_} << 63;
    smaller = shifted >> distance;
    sticky = (smaller << distance) != shifted;
  } else {
    sticky = true;
  }
  const int exponent = a.exponent_ - 126;
  if (a.negative_ == b.negative_) {
    return SoftExtended::Round(a.negative_, larger + smaller, sticky, exponent);
  }
  // What was shifted out of the smaller operand makes the difference slightly less than
  // larger - smaller: one unit less, plus a sticky remainder.
  const U128 difference = larger - smaller - (sticky ? 1 : 0);
  if (difference == 0 && !sticky) return SoftExtended();
  return SoftExtended::Round(a.negative_, difference, sticky, exponent);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  if (a.significand_ == 0 || b.significand_ == 0) return SoftExtended();
  // The 128-bit product is exact: 1 * 1 gives 2^126 with exponent -126, hence exponent 0.
  return SoftExtended::Round(a.negative_ != b.negative_,
                             U128{a.significand_} * U128{b.significand_}, false,
                             a.exponent_ + b.exponent_ - 126);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  if (a.significand_ == 0) return SoftExtended();
  // Normalised operands give a quotient of at least 2^63, so at least 2^64 once doubled, and Round
  // has a bit to round on.
  const U128 numerator = U128{a.significand_} << 64;
  U128 quotient = numerator / b.significand_;
  U128 remainder = numerator % b.significand_;
  // One more quotient bit, so that the rounding bit is known whatever the quotient's length.
  quotient <<= 1;
  remainder <<= 1;
  if (remainder >= b.significand_) {
    quotient |= 1;
    remainder -= b.significand_;
  }
  return SoftExtended::Round(a.negative_ != b.negative_, quotient, remainder != 0,
                             a.exponent_ - b.exponent_ - 65);
}

bool operator<(SoftExtended a, SoftExtended b) {
  if (a.negative_ != b.negative_) return a.negative_;
  return a.negative_ ? MagnitudeLess(b.significand_, b.exponent_, a.significand_, a.exponent_)
                     : MagnitudeLess(a.significand_, a.exponent_, b.significand_, b.exponent_);
}

double SoftExtended::ToDouble() const {
  if (significand_ == 0) return 0.0;
  std::uint64_t significand = significand_ >> 11;
  const std::uint64_t rest = significand_ & 0x7FF;
  int exponent = exponent_;
  if (rest > 0x400 || (rest == 0x400 && (significand & 1) != 0)) {
    if (++significand == (std::uint64_t{1} << 53)) {
      significand >>= 1;
      ++exponent;
    }
  }
  const double magnitude = std::ldexp(static_cast<double>(significand), exponent - 52);
  return negative_ ? -magnitude : magnitude;
}

std::int64_t SoftExtended::Trunc() const {
  const int shift = exponent_ - 63;
  std::uint64_t magnitude = 0;
  // Below 1 the result is 0; a shift by 64 or more would be undefined.
  if (significand_ == 0 || shift <= -64) {
    magnitude = 0;
  } else if (shift < 0) {
    // -2.5 has exponent 1: shifting by 62 leaves 2, and the sign put on afterwards gives -2,
    // towards zero.
    magnitude = significand_ >> -shift;
  } else {
    magnitude = significand_ << shift;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative_ ? -value : value;
}

}  // namespace zektrel
