#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/avx2.h"

namespace zektrel {

// Gray values of BGR pixels, equal for every pixel to the extended formulas of Steps.
// The exact value of a formula is a fraction; its extended evaluation can fall on the other side
// of a whole number only where the exact value is itself whole, so only those pixels need the
// extended steps. A gray pixel (B = G = R = g) gives exactly g under both formulas.

// Pixels whose weighted sum 114 B + 587 G + 299 R is a multiple of 1000 and that are not gray
// take the extended steps; for all others the exact integer quotient is the result.
template <class Steps>
inline std::uint8_t LuminanceGray(const std::uint8_t* bgr) {
  const unsigned weighted = 114u * bgr[0] + 587u * bgr[1] + 299u * bgr[2];
  const unsigned whole = weighted / 1000;
  if (weighted == whole * 1000 && !(bgr[0] == bgr[1] && bgr[1] == bgr[2])) [[unlikely]] {
    return static_cast<std::uint8_t>(Steps::Luminance(bgr[0], bgr[1], bgr[2]));
  }
  return static_cast<std::uint8_t>(whole);
}

// A third of all pixels have a whole channel mean, too many to evaluate one by one. For a given
// blue and green, the reds that make the mean whole are every third from the smallest, and those
// whose extended mean falls one below the exact quotient are the ones below a limit: a table of
// that limit for each blue and green (0 where there are none), built on first use from the
// extended steps, marks them. 64 KB, so it stays in the cache.
template <class Steps>
class MeanCorrections {
 public:
  static const MeanCorrections& Get() {
    static const MeanCorrections table;
    return table;
  }
  static std::uint32_t Index(int blue, int green) {
    return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(green) << 8;
  }
  // Whether the extended mean of a pixel with a whole mean is one below it.
  bool Lower(int blue, int green, int red) const { return red < limits_[Index(blue, green)]; }
  // The limits at Index(blue, green), with three bytes more so that four can be read at the last.
  const std::uint8_t* Limits() const { return limits_.data(); }

 private:
  MeanCorrections() : limits_(256 * 256 + 3, 0) {
    for (int b = 0; b < 256; ++b) {
      for (int g = 0; g < 256; ++g) {
        for (int r = (3 - (b + g) % 3) % 3; r < 256; r += 3) {
          if (Steps::Mean(b, g, r) != (b + g + r) / 3) {
            limits_[Index(b, g)] = static_cast<std::uint8_t>(r + 1);
          }
        }
      }
    }
  }
  std::vector<std::uint8_t> limits_;
};

template <class Steps>
inline std::uint8_t MeanGray(const std::uint8_t* bgr, const MeanCorrections<Steps>& corrections) {
  const unsigned total = 0u + bgr[0] + bgr[1] + bgr[2];
  const unsigned whole = total / 3;
  if (whole * 3 != total) return static_cast<std::uint8_t>(whole);
  return static_cast<std::uint8_t>(whole - corrections.Lower(bgr[0], bgr[1], bgr[2]));
}

// The two gray methods as kernels for the row functions below.
template <class Steps>
struct LuminanceKernel {
  std::uint8_t One(const std::uint8_t* bgr) const { return LuminanceGray<Steps>(bgr); }
};
template <class Steps>
struct MeanKernel {
  const MeanCorrections<Steps>& corrections = MeanCorrections<Steps>::Get();
  std::uint8_t One(const std::uint8_t* bgr) const { return MeanGray<Steps>(bgr, corrections); }
};

// A pixel's gray without the whole-number cut of the formulas above, for the newer level
// methods: in units of 1/3000 of a code, in which both a luminance (thousandths) and a channel
// mean (thirds) are whole. A gray pixel gives exactly 3000 g.
inline constexpr std::uint32_t kUncutGrayUnits = 3000;

inline std::uint32_t UncutGray(bool luminance, const std::uint8_t* bgr) {
  return luminance ? 3u * (114u * bgr[0] + 587u * bgr[1] + 299u * bgr[2])
                   : 1000u * (0u + bgr[0] + bgr[1] + bgr[2]);
}

// uncut[x] (or uncut[count - 1 - x], mirrored) = the uncut gray of pixel x.
inline void UncutGrayRow(bool luminance, const std::uint8_t* bgr, int count, std::uint32_t* uncut,
                         bool mirrored) {
  if (mirrored) {
    for (int x = 0; x < count; ++x) uncut[count - 1 - x] = UncutGray(luminance, bgr + 3 * x);
  } else if (luminance) {
    for (int x = 0; x < count; ++x) uncut[x] = UncutGray(true, bgr + 3 * x);
  } else {
    for (int x = 0; x < count; ++x) uncut[x] = UncutGray(false, bgr + 3 * x);
  }
}

// A pixel's sample in whole units: min(gray x multiplier, cap).
struct SampleUnits {
  int multiplier = 1;
  int cap = 255;
  std::uint32_t Of(int gray) const {
    return static_cast<std::uint32_t>(std::min(gray * multiplier, cap));
  }
};

#ifdef ZEKTREL_HAS_AVX2
// The same rows eight pixels at a time where the processor has AVX2 (engine/gray_avx2.h);
// they return how many leading pixels they did.
#define ZEKTREL_AVX2 __attribute__((target("avx2")))
template <class Kernel>
ZEKTREL_AVX2 int GrayRowAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                             std::uint8_t* gray);
template <class Kernel>
ZEKTREL_AVX2 int AddUnitsRowAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                                 SampleUnits units, std::uint32_t* totals);
template <class Kernel>
ZEKTREL_AVX2 int GrayRowMirroredAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                                     std::uint8_t* gray);
ZEKTREL_AVX2 inline int AddGrayUnitsAvx2(const std::uint8_t* gray, int count, SampleUnits units,
                                         std::uint32_t* totals);
#endif

// gray[x] = the gray value of pixel x.
template <class Kernel>
void GrayRow(const Kernel& kernel, const std::uint8_t* bgr, int count, std::uint8_t* gray) {
  int done = 0;
#ifdef ZEKTREL_HAS_AVX2
  if (HasAvx2()) done = GrayRowAvx2(kernel, bgr, count, gray);
#endif
  for (int x = done; x < count; ++x) gray[x] = kernel.One(bgr + 3 * x);
}

// gray[count - 1 - x] = the gray value of pixel x: the grays of a row mirrored left to right.
template <class Kernel>
void GrayRowMirrored(const Kernel& kernel, const std::uint8_t* bgr, int count, std::uint8_t* gray) {
  int done = 0;
#ifdef ZEKTREL_HAS_AVX2
  if (HasAvx2()) done = GrayRowMirroredAvx2(kernel, bgr, count, gray);
#endif
  for (int x = done; x < count; ++x) gray[count - 1 - x] = kernel.One(bgr + 3 * x);
}

// totals[x] += the units of pixel x's gray value: the column sums of a band without a byte row
// in between.
template <class Kernel>
void AddUnitsRow(const Kernel& kernel, const std::uint8_t* bgr, int count, SampleUnits units,
                 std::uint32_t* totals) {
  int done = 0;
#ifdef ZEKTREL_HAS_AVX2
  if (HasAvx2()) done = AddUnitsRowAvx2(kernel, bgr, count, units, totals);
#endif
  for (int x = done; x < count; ++x) totals[x] += units.Of(kernel.One(bgr + 3 * x));
}

// totals[x] += the units of gray value gray[x]: AddUnitsRow for grays made before.
inline void AddGrayUnits(const std::uint8_t* gray, int count, SampleUnits units,
                         std::uint32_t* totals) {
  int done = 0;
#ifdef ZEKTREL_HAS_AVX2
  if (HasAvx2()) done = AddGrayUnitsAvx2(gray, count, units, totals);
#endif
  for (int x = done; x < count; ++x) totals[x] += units.Of(gray[x]);
}

}  // namespace zektrel

#ifdef ZEKTREL_HAS_AVX2
#include "engine/gray_avx2.h"
#undef ZEKTREL_AVX2
#endif
