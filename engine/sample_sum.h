#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/avx2.h"

#ifdef ZEKTREL_HAS_AVX2
#include <immintrin.h>
#endif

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

// `sum` after `count` more additions of `v` (not negative) by AddSample, in a few steps per
// power of two the sum passes instead of one per addition: while the sum and the result stay
// between the same two powers of two, an addition moves the sum by v rounded to the sum's unit,
// which depends on the sum only through its last bit (a tie rounds to even). After one addition
// the last bits repeat with a period of at most two, so two additions repeat exactly.
template <class Steps>
double AddSampleTimes(double sum, double v, std::uint64_t count) {
  while (count > 0) {
    sum = AddSample<Steps>(sum, v);
    --count;
    if (count < 2) continue;
    const double once = AddSample<Steps>(sum, v);
    const double twice = AddSample<Steps>(once, v);
    count -= 2;
    if (!(sum >= 0x1p-1022) || std::ilogb(twice) != std::ilogb(sum)) {
      sum = twice;
      continue;
    }
    const double step = twice - sum;  // exact: both are whole units of the same power of two
    if (step == 0.0) return sum;      // v is below half the sum's unit: it adds nothing, ever
    // Whole pairs more that keep the sum below the next power of two (one fewer than fit, as the
    // quotient is rounded): sum + pairs x step is then exact.
    const double limit = std::ldexp(1.0, std::ilogb(sum) + 1);
    const double room = std::floor((limit - twice) / step) - 1.0;
    const std::uint64_t pairs =
        room < 1.0 ? 0 : std::min(count / 2, static_cast<std::uint64_t>(room));
    sum = twice + static_cast<double>(pairs) * step;
    count -= 2 * pairs;
  }
  return sum;
}

#ifdef ZEKTREL_HAS_AVX2
// AddSample for four column sums at once, one per lane: sums[k] takes the samples of
// runs[k][0] .. runs[k][count - 1] in order, exactly as AddSample would add them one by one.
template <class Steps>
__attribute__((target("avx2"))) void AddSamplesFour(double* sums, const std::uint8_t* const* runs,
                                                    int count, const double* sample) {
  const __m256d zero = _mm256_setzero_pd();
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  const __m256i exponent = _mm256_set1_epi64x(0x7FF0'0000'0000'0000);
  const __m256i fraction = _mm256_set1_epi64x(0x000F'FFFF'FFFF'FFFF);
  const __m256d margin = _mm256_set1_pd(0x1p-53 - 0x1p-63);
  __m256d acc = _mm256_loadu_pd(sums);
  for (int i = 0; i < count; ++i) {
    const __m256d v = _mm256_setr_pd(sample[runs[0][i]], sample[runs[1][i]], sample[runs[2][i]],
                                     sample[runs[3][i]]);
    __m256d rounded = _mm256_add_pd(acc, v);
    const __m256d vPart = _mm256_sub_pd(rounded, acc);
    const __m256d error =
        _mm256_add_pd(_mm256_sub_pd(acc, _mm256_sub_pd(rounded, vPart)), _mm256_sub_pd(v, vPart));
    const __m256i bits = _mm256_castpd_si256(rounded);
    const __m256d powerOfTwo = _mm256_castsi256_pd(
        _mm256_cmpeq_epi64(_mm256_and_si256(bits, fraction), _mm256_setzero_si256()));
    const __m256d nearMidpoint =
        _mm256_mul_pd(_mm256_castsi256_pd(_mm256_and_si256(bits, exponent)), margin);
    const __m256d once = _mm256_or_pd(
        _mm256_cmp_pd(error, zero, _CMP_EQ_OQ),
        _mm256_andnot_pd(powerOfTwo,
                         _mm256_cmp_pd(_mm256_and_pd(error, magnitude), nearMidpoint, _CMP_LT_OQ)));
    if (int slow = ~_mm256_movemask_pd(once) & 0xF; slow != 0) [[unlikely]] {
      alignas(32) double before[4], after[4], added[4];
      _mm256_store_pd(before, acc);
      _mm256_store_pd(after, rounded);
      _mm256_store_pd(added, v);
      for (; slow != 0; slow &= slow - 1) {
        const int k = __builtin_ctz(static_cast<unsigned>(slow));
        after[k] = Steps::Accumulate(before[k], added[k]);
      }
      rounded = _mm256_load_pd(after);
    }
    acc = rounded;
  }
  _mm256_storeu_pd(sums, acc);
}
#endif

}  // namespace zektrel
