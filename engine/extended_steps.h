#pragma once

#include <array>
#include <cstdint>

#include "engine/extended.h"

namespace zektrel {

// The steps of the conversion that are evaluated in 80-bit extended precision, operand by
// operand in the order written. The results depend on it: the luminance of (0, 3, 61) is 19,
// although 0.587 x 3 + 0.299 x 61 is exactly 20.
template <class Ext>
struct ExtendedSteps {
  // trunc((B x 0.114 + G x 0.587) + R x 0.299)
  static int Luminance(int blue, int green, int red) {
    const auto& t = Tables();
    return static_cast<int>(((t.blue[blue] + t.green[green]) + t.red[red]).Trunc());
  }
  // trunc((B / 3 + G / 3) + R / 3)
  static int Mean(int blue, int green, int red) {
    const auto& t = Tables();
    return static_cast<int>(((t.third[blue] + t.third[green]) + t.third[red]).Trunc());
  }
  // sum + v in extended precision, stored back as binary64.
  static double Accumulate(double sum, double v) { return (Ext(sum) + Ext(v)).ToDouble(); }
  // trunc(sum / count + 0.5): the average rounded half up.
  static int RoundedAverage(double sum, std::int64_t count) {
    return static_cast<int>((Ext(sum) / Ext(count) + Ext(0.5)).Trunc());
  }
  // trunc(i x s), the product formed exactly.
  static std::int64_t TruncTimes(std::int64_t i, double s) { return (Ext(i) * Ext(s)).Trunc(); }
  // trunc((p - min) / ((max - min) x 0.25 + 1)), before any capping.
  static int MaxMinLevel(int p, double min, double max) {
    const Ext divisor = (Ext(max) - Ext(min)) * Ext(0.25) + Ext(std::int64_t{1});
    return static_cast<int>(((Ext(std::int64_t{p}) - Ext(min)) / divisor).Trunc());
  }

 private:
  // Each channel's extended product or quotient, computed once: the same rounded values the
  // formulas produce operand by operand.
  struct ChannelTables {
    std::array<Ext, 256> blue, green, red, third;
  };
  static const ChannelTables& Tables() {
    static const ChannelTables tables = [] {
      ChannelTables t;
      const Ext thousand(std::int64_t{1000});
      const Ext blueWeight = Ext(std::int64_t{114}) / thousand;
      const Ext greenWeight = Ext(std::int64_t{587}) / thousand;
      const Ext redWeight = Ext(std::int64_t{299}) / thousand;
      for (std::int64_t x = 0; x < 256; ++x) {
        t.blue[x] = Ext(x) * blueWeight;
        t.green[x] = Ext(x) * greenWeight;
        t.red[x] = Ext(x) * redWeight;
        t.third[x] = Ext(x) / Ext(std::int64_t{3});
      }
      return t;
    }();
    return tables;
  }
};

}  // namespace zektrel
