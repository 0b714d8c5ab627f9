#pragma once

#include <cfloat>
#include <cstdint>

#include "engine/soft_extended.h"

namespace zektrel {

#if LDBL_MANT_DIG == 64
#define ZEKTREL_HAS_NATIVE_EXTENDED 1
// The processor's own 80-bit format (x86's long double), with the interface of SoftExtended.
class NativeExtended {
 public:
  NativeExtended() = default;
  explicit NativeExtended(std::int64_t value) : value_(static_cast<long double>(value)) {}
  explicit NativeExtended(double value) : value_(value) {}

  friend NativeExtended operator+(NativeExtended a, NativeExtended b) {
    return Of(a.value_ + b.value_);
  }
  friend NativeExtended operator-(NativeExtended a, NativeExtended b) {
    return Of(a.value_ - b.value_);
  }
  friend NativeExtended operator-(NativeExtended a) { return Of(-a.value_); }
  friend NativeExtended operator*(NativeExtended a, NativeExtended b) {
    return Of(a.value_ * b.value_);
  }
  friend NativeExtended operator/(NativeExtended a, NativeExtended b) {
    return Of(a.value_ / b.value_);
  }
  friend bool operator<(NativeExtended a, NativeExtended b) { return a.value_ < b.value_; }

  double ToDouble() const { return static_cast<double>(value_); }
  std::int64_t Trunc() const { return static_cast<std::int64_t>(value_); }

 private:
  static NativeExtended Of(long double value) {
    NativeExtended result;
    result.value_ = value;
    return result;
  }
  long double value_ = 0.0L;
};
#endif

// The type the conversion computes its extended steps in: the native format where the
// compiler has it, the exact software one elsewhere (or when ZEKTREL_SOFT_EXTENDED is set).
#if defined(ZEKTREL_HAS_NATIVE_EXTENDED) && !defined(ZEKTREL_SOFT_EXTENDED)
using Extended = NativeExtended;
#else
using Extended = SoftExtended;
#endif

}  // namespace zektrel
