#pragma once

// The AVX2 kernels of engine/gray.h, eight pixels at a time; included by it.
#include <immintrin.h>

#include <cstdint>

namespace zektrel {
namespace gray_detail {

// Eight pixels from 32 bytes at `bgr` (24 used): pixels 0-3 in the low 128-bit lane and 4-7 in
// the high one, one 32-bit element each, as blue | green << 16 and red | red << 16.
struct EightPixels {
  __m256i blueGreen, redRed;
};

__attribute__((target("avx2"))) inline EightPixels LoadEight(const std::uint8_t* bgr) {
  const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i blueGreen =
      _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1, 3, -1,
                       4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
  const __m256i redRed = _mm256_setr_epi8(2, -1, 2, -1, 5, -1, 5, -1, 8, -1, 8, -1, 11, -1, 11, -1,
                                          2, -1, 2, -1, 5, -1, 5, -1, 8, -1, 8, -1, 11, -1, 11, -1);
  const __m256i raw = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr)), spread);
  return {_mm256_shuffle_epi8(raw, blueGreen), _mm256_shuffle_epi8(raw, redRed)};
}

// The low byte of each 32-bit element, stored as eight bytes in pixel order.
__attribute__((target("avx2"))) inline void StoreEight(__m256i values, std::uint8_t* out) {
  const __m256i lowBytes =
      _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i gather = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(values, lowBytes), gather);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

// trunc(value / divisor) for small whole values, through a float quotient that is off by far
// less than 1 / divisor: it truncates to the quotient or, for a multiple, one below it, and the
// remainder tells which. `isMultiple` marks the multiples.
__attribute__((target("avx2"))) inline __m256i Quotient(__m256i value, int divisor,
                                                        __m256i& isMultiple) {
  const __m256i d = _mm256_set1_epi32(divisor);
  __m256i quotient = _mm256_cvttps_epi32(
      _mm256_mul_ps(_mm256_cvtepi32_ps(value), _mm256_set1_ps(1.0f / static_cast<float>(divisor))));
  const __m256i rest = _mm256_sub_epi32(value, _mm256_madd_epi16(quotient, d));
  const __m256i low = _mm256_cmpeq_epi32(rest, d);
  isMultiple = _mm256_or_si256(low, _mm256_cmpeq_epi32(rest, _mm256_setzero_si256()));
  return _mm256_sub_epi32(quotient, low);
}

}  // namespace gray_detail

template <class Steps>
__attribute__((target("avx2"))) int MeanRowAvx2(const std::uint8_t* bgr, int count,
                                                std::uint8_t* gray,
                                                const MeanCorrections<Steps>& corrections) {
  using namespace gray_detail;
  const __m256i ones = _mm256_set1_epi32(1 | (1 << 16));
  const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
  int x = 0;
  for (; x + 8 <= count - 3; x += 8) {
    const EightPixels p = LoadEight(bgr + 3 * x);
    const __m256i red = _mm256_and_si256(p.redRed, lowHalf);
    const __m256i total = _mm256_add_epi32(_mm256_madd_epi16(p.blueGreen, ones), red);
    __m256i isMultiple;
    const __m256i whole = Quotient(total, 3, isMultiple);
    // index = (blue << 8 | green) * 86 + red / 3, with red / 3 as (red * 171) >> 9
    const __m256i blueGreen =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(p.blueGreen, lowHalf), 8),
                        _mm256_srli_epi32(p.blueGreen, 16));
    const __m256i index =
        _mm256_add_epi32(_mm256_mullo_epi32(blueGreen, _mm256_set1_epi32(86)),
                         _mm256_srli_epi32(_mm256_madd_epi16(red, _mm256_set1_epi32(171)), 9));
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(corrections.Words()),
                                                 _mm256_srli_epi32(index, 5), 4);
    const __m256i bit =
        _mm256_and_si256(_mm256_srlv_epi32(words, _mm256_and_si256(index, _mm256_set1_epi32(31))),
                         _mm256_set1_epi32(1));
    StoreEight(_mm256_sub_epi32(whole, _mm256_and_si256(bit, isMultiple)), gray + x);
  }
  return x;
}

template <class Steps>
__attribute__((target("avx2"))) int LuminanceRowAvx2(const std::uint8_t* bgr, int count,
                                                     std::uint8_t* gray) {
  using namespace gray_detail;
  const __m256i blueGreenWeights = _mm256_set1_epi32(114 | (587 << 16));
  const __m256i redWeight = _mm256_set1_epi32(299);
  int x = 0;
  // Each group reads 32 bytes for its 24, so the last one must leave 8 readable bytes.
  for (; x + 8 <= count - 3; x += 8) {
    const EightPixels p = LoadEight(bgr + 3 * x);
    const __m256i weighted = _mm256_add_epi32(_mm256_madd_epi16(p.blueGreen, blueGreenWeights),
                                              _mm256_madd_epi16(p.redRed, redWeight));
    __m256i isMultiple;
    StoreEight(Quotient(weighted, 1000, isMultiple), gray + x);
    const __m256i grayPixel = _mm256_cmpeq_epi32(p.blueGreen, p.redRed);
    int extended =
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(grayPixel, isMultiple)));
    while (extended != 0) {
      const int i = __builtin_ctz(static_cast<unsigned>(extended));
      gray[x + i] = LuminanceGray<Steps>(bgr + 3 * (x + i));
      extended &= extended - 1;
    }
  }
  return x;
}

}  // namespace zektrel
