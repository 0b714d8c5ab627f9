#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/extended_steps.h"
#include "engine/gray.h"
#include "engine/sample_sum.h"

namespace zektrel {
namespace {

using Steps = ExtendedSteps<Extended>;
using Soft = ExtendedSteps<SoftExtended>;

template <class S>
void ExpectNumericExamples() {
  // The expected 19 is intended: the extended result falls just below 20 and is cut to a whole
  // number. Exact or differently rounded arithmetic would give 20 and fail here.
  EXPECT_EQ(S::Luminance(0, 3, 61), 19);  // 0.587 x 3 + 0.299 x 61 is exactly 20
  EXPECT_EQ(S::Mean(1, 7, 1), 2);         // (1 + 7 + 1) / 3 is exactly 3
  for (int g = 0; g < 256; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(S::Luminance(g, g, g), g);
    EXPECT_EQ(S::Mean(g, g, g), g);
  }
  EXPECT_EQ(S::RoundedAverage(201.0, 2), 101);      // half up
  EXPECT_EQ(S::RoundedAverage(455.0, 2), 228);      // 227.5
  // The raw level is expected here, outside 0 to 3 at both ends: 5 in this case and -1 for the
  // range 60 to 255 below. Bringing it into range is left to the caller. Truncation matters for
  // -15 / 26, which rounding down would turn into -1.
  EXPECT_EQ(S::MaxMinLevel(255, 100.0, 200.0), 5);  // 155 / 26, capped later
  EXPECT_EQ(S::MaxMinLevel(85, 100.0, 200.0), 0);   // -15 / 26 truncates towards zero
  EXPECT_EQ(S::MaxMinLevel(0, 60.0, 255.0), -1);
  EXPECT_EQ(S::TruncTimes(88, 2.0), 176);
}

TEST(ExtendedSteps, NumericExamples) { ExpectNumericExamples<Steps>(); }
TEST(ExtendedSteps, NumericExamplesInSoftware) { ExpectNumericExamples<Soft>(); }

// The fast gray rows agree with the extended formulas for every possible pixel.
TEST(GrayValue, FastRowsEqualExtendedFormulasForEveryPixel) {
  std::vector<std::uint8_t> row(3 * 256), luminance(256), mean(256);
  std::vector<std::uint32_t> luminanceUnits(256), meanUnits(256);
  // A gray counts three half units, up to 510, which is 255 in halves: gray 100 adds 300, while
  // gray 200 would add 600 and stops at 510.
  const SampleUnits units{3, 510};  // brightness 150 in half units
  int luminanceWhole = 0;
  for (int b = 0; b < 256; ++b) {
    for (int g = 0; g < 256; ++g) {
      for (int r = 0; r < 256; ++r) {
        row[3 * r] = static_cast<std::uint8_t>(b);
        row[3 * r + 1] = static_cast<std::uint8_t>(g);
        row[3 * r + 2] = static_cast<std::uint8_t>(r);
      }
      GrayRow(LuminanceKernel<Steps>{}, row.data(), 256, luminance.data());
      GrayRow(MeanKernel<Steps>{}, row.data(), 256, mean.data());
      // The same values added to column totals, starting from 1 to show they are added.
      std::fill(luminanceUnits.begin(), luminanceUnits.end(), 1);
      std::fill(meanUnits.begin(), meanUnits.end(), 1);
      AddUnitsRow(LuminanceKernel<Steps>{}, row.data(), 256, units, luminanceUnits.data());
      AddUnitsRow(MeanKernel<Steps>{}, row.data(), 256, units, meanUnits.data());
      for (int r = 0; r < 256; ++r) {
        // Both the vector rows and the one-pixel forms they fall back on.
        const int oneLuminance = LuminanceGray<Steps>(&row[3 * r]);
        const int oneMean = MeanGray<Steps>(&row[3 * r], MeanCorrections<Steps>::Get());
        // A plain condition with one FAIL ends the test at the first wrong pixel, instead of
        // running six separate assertions on each of some 16.7 million pixels.
        if (luminance[r] != Steps::Luminance(b, g, r) || mean[r] != Steps::Mean(b, g, r) ||
            oneLuminance != luminance[r] || oneMean != mean[r] ||
            luminanceUnits[r] != 1 + units.Of(luminance[r]) ||
            meanUnits[r] != 1 + units.Of(mean[r])) {
          FAIL() << "pixel (" << b << ", " << g << ", " << r << ")";
        }
        // The exact luminance in thousandths. Pixel (0, 3, 61) gives 20000, a whole 20, while the
        // formula returns 19, so it is counted as a difference.
        const int weighted = 114 * b + 587 * g + 299 * r;
        luminanceWhole += weighted % 1000 == 0 && luminance[r] != weighted / 1000;
      }
    }
  }
  EXPECT_GT(luminanceWhole, 0);  // the extended formula really does differ from exact arithmetic
}

#ifdef ZEKTREL_HAS_NATIVE_EXTENDED
using Native = ExtendedSteps<NativeExtended>;

TEST(ExtendedSteps, SoftwareAgreesWithNativeOnRandomOperands) {
  std::mt19937_64 random(20261220);
  std::uniform_int_distribution<int> channel(0, 255);
  std::uniform_real_distribution<double> sample(0.0, 255.0);
  std::uniform_real_distribution<double> exponent(0.0, 24.0);
  std::uniform_int_distribution<int> count(1, 1 << 20);
  // 128 is included because the end of the last column is computed as the start of column 128.
  std::uniform_int_distribution<int> band(0, 128);
  int doubleRounded = 0;  // sums where rounding twice differs from one binary64 addition
  for (int n = 0; n < 1'000'000; ++n) {
    const int b = channel(random), g = channel(random), r = channel(random);
    ASSERT_EQ(Soft::Luminance(b, g, r), Native::Luminance(b, g, r)) << b << " " << g << " " << r;
    ASSERT_EQ(Soft::Mean(b, g, r), Native::Mean(b, g, r)) << b << " " << g << " " << r;
    const double sum = std::exp2(exponent(random)) * sample(random) / 255.0;
    // Every seventh sample is shrunk to below 0.255, so that very small values are also added to
    // large sums.
    const double v = sample(random) * (n % 7 == 0 ? 1e-3 : 1.0);
    ASSERT_EQ(Soft::Accumulate(sum, v), Native::Accumulate(sum, v)) << sum << " + " << v;
    ASSERT_EQ(AddSample<Native>(sum, v), Native::Accumulate(sum, v)) << sum << " + " << v;
    doubleRounded += Native::Accumulate(sum, v) != sum + v;
    const int c = count(random);
    ASSERT_EQ(Soft::RoundedAverage(sum, c), Native::RoundedAverage(sum, c)) << sum << " / " << c;
    // Scales start at 1, since pictures smaller than the screen are refused before any reduction.
    const double s = 1.0 + std::exp2(exponent(random)) * sample(random) / 255.0;
    const int i = band(random);
    ASSERT_EQ(Soft::TruncTimes(i, s), Native::TruncTimes(i, s)) << i << " x " << s;
  }
  for (int p : {0, 85, 170, 255}) {
    for (int min = 0; min < 256; ++min) {
      // Starting at min includes ranges of a single value, where max - min is 0 and cannot serve
      // as a divisor.
      for (int max = min; max < 256; ++max) {
        ASSERT_EQ(Soft::MaxMinLevel(p, min, max), Native::MaxMinLevel(p, min, max))
            << p << " " << min << " " << max;
      }
    }
  }
  // Without one such sum, the random operands would never have shown that Accumulate differs from
  // plain double addition.
  EXPECT_GT(doubleRounded, 0);
}
#endif

// A run of equal samples (a fit's pad) added in a few steps ends where adding them one by one
// ends, from any sum: ties, samples that round away, sums that cross several powers of two.
TEST(SampleSum, ARunOfOneSampleEqualsAddingItOneByOne) {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> sample(0.0, 255.0);
  std::uniform_real_distribution<double> exponent(0.0, 40.0);
  std::uniform_int_distribution<int> count(0, 200'000);
  const double special[] = {0.0, 1.0, 0.5, 255.0, 105.49, 1.37, 0x1p-12, 3 * 0x1p-13};
  for (int n = 0; n < 400; ++n) {
    const double start = n % 4 == 0 ? 0.0 : std::exp2(exponent(random)) * sample(random);
    const double v = n % 5 == 0 ? special[n / 5 % std::size(special)] : sample(random);
    const int times = count(random);
    double oneByOne = start;
    for (int k = 0; k < times; ++k) oneByOne = AddSample<Steps>(oneByOne, v);
    ASSERT_EQ(AddSampleTimes<Steps>(start, v, static_cast<std::uint64_t>(times)), oneByOne)
        << start << " + " << times << " x " << v;
  }
}

}  // namespace
}  // namespace zektrel
