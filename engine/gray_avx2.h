#pragma once

// The AVX2 kernels of engine/gray.h, eight pixels at a time; included by it, which defines
// ZEKTREL_AVX2.
#include <immintrin.h>

#include <cstdint>

namespace zektrel {
namespace gray_detail {

// Eight pixels from 28 bytes at `bgr` (24 used): pixels 0-3 in the low 128-bit lane and 4-7 in
// the high one, one 32-bit element each, as blue | green << 16 and red | red << 16.
struct EightPixels {
  __m256i blueGreen, redRed;
};

// Bytes past the last pixel a group reads.
constexpr int kOverread = 4;

ZEKTREL_AVX2 inline EightPixels LoadEight(const std::uint8_t* bgr) {
  const __m256i blueGreen =
      _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1, 3, -1,
                       4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
  const __m256i redRed = _mm256_setr_epi8(2, -1, 2, -1, 5, -1, 5, -1, 8, -1, 8, -1, 11, -1, 11, -1,
                                          2, -1, 2, -1, 5, -1, 5, -1, 8, -1, 8, -1, 11, -1, 11, -1);
  const __m256i raw = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 12)), 1);
  return {_mm256_shuffle_epi8(raw, blueGreen), _mm256_shuffle_epi8(raw, redRed)};
}

// trunc(value / divisor) for whole values below 2^18, divisor 3 or 1000: the float nearest
// 1 / divisor lies above it, so the rounded product never falls below a multiple, and it stays
// far below the next whole number. `isMultiple` marks exact multiples.
ZEKTREL_AVX2 inline __m256i Quotient(__m256i value, int divisor, __m256i& isMultiple) {
  const __m256i quotient = _mm256_cvttps_epi32(
      _mm256_mul_ps(_mm256_cvtepi32_ps(value), _mm256_set1_ps(1.0f / static_cast<float>(divisor))));
  isMultiple = _mm256_cmpeq_epi32(value, _mm256_madd_epi16(quotient, _mm256_set1_epi32(divisor)));
  return quotient;
}

// The gray values of eight pixels as 32-bit elements in pixel order; `extended` gets a bit for
// each pixel that must take the kernel's one-pixel form instead.
template <class Steps>
ZEKTREL_AVX2 inline __m256i EightGrays(const LuminanceKernel<Steps>&, const std::uint8_t* bgr,
                                       int& extended) {
  const EightPixels p = LoadEight(bgr);
  const __m256i weighted =
      _mm256_add_epi32(_mm256_madd_epi16(p.blueGreen, _mm256_set1_epi32(114 | (587 << 16))),
                       _mm256_madd_epi16(p.redRed, _mm256_set1_epi32(299)));
  __m256i isMultiple;
  const __m256i whole = Quotient(weighted, 1000, isMultiple);
  const __m256i grayPixel = _mm256_cmpeq_epi32(p.blueGreen, p.redRed);
  extended = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(grayPixel, isMultiple)));
  return whole;
}

template <class Steps>
ZEKTREL_AVX2 inline __m256i EightGrays(const MeanKernel<Steps>& kernel, const std::uint8_t* bgr,
                                       int& extended) {
  const __m256i lowByte = _mm256_set1_epi32(0xFF);
  const EightPixels p = LoadEight(bgr);
  const __m256i red = _mm256_and_si256(p.redRed, _mm256_set1_epi32(0xFFFF));
  const __m256i total =
      _mm256_add_epi32(_mm256_madd_epi16(p.blueGreen, _mm256_set1_epi32(1 | (1 << 16))), red);
  __m256i isMultiple;
  const __m256i whole = Quotient(total, 3, isMultiple);
  // blue | green << 8 from blue | green << 16
  const __m256i index =
      _mm256_or_si256(_mm256_and_si256(p.blueGreen, lowByte), _mm256_srli_epi32(p.blueGreen, 8));
  const __m256i limit = _mm256_and_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(kernel.corrections.Limits()), index, 1),
      lowByte);
  extended = 0;
  // whole - 1 where the pixel is a multiple and its red lies below the limit
  return _mm256_add_epi32(whole, _mm256_and_si256(_mm256_cmpgt_epi32(limit, red), isMultiple));
}

// The low byte of each 32-bit element, stored as eight bytes in pixel order.
ZEKTREL_AVX2 inline void StoreEight(__m256i values, std::uint8_t* out) {
  const __m256i lowBytes =
      _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i bytes = _mm256_shuffle_epi8(values, lowBytes);
  const __m128i packed =
      _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
}

// Groups of eight while the group's reads stay within the row.
constexpr bool FitsEight(int x, int count) { return x + 8 + (kOverread + 2) / 3 <= count; }

}  // namespace gray_detail

template <class Kernel>
ZEKTREL_AVX2 int GrayRowAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                             std::uint8_t* gray) {
  using namespace gray_detail;
  int x = 0;
  for (; FitsEight(x, count); x += 8) {
    int extended;
    StoreEight(EightGrays(kernel, bgr + 3 * x, extended), gray + x);
    for (; extended != 0; extended &= extended - 1) {
      const int i = x + __builtin_ctz(static_cast<unsigned>(extended));
      gray[i] = kernel.One(bgr + 3 * i);
    }
  }
  return x;
}

template <class Kernel>
ZEKTREL_AVX2 int GrayRowMirroredAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                                     std::uint8_t* gray) {
  using namespace gray_detail;
  const __m256i reversed = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  int x = 0;
  for (; FitsEight(x, count); x += 8) {
    int extended;
    const __m256i grays = EightGrays(kernel, bgr + 3 * x, extended);
    StoreEight(_mm256_permutevar8x32_epi32(grays, reversed), gray + (count - 8 - x));
    for (; extended != 0; extended &= extended - 1) {
      const int i = x + __builtin_ctz(static_cast<unsigned>(extended));
      gray[count - 1 - i] = kernel.One(bgr + 3 * i);
    }
  }
  return x;
}

template <class Kernel>
ZEKTREL_AVX2 int AddUnitsRowAvx2(const Kernel& kernel, const std::uint8_t* bgr, int count,
                                 SampleUnits units, std::uint32_t* totals) {
  using namespace gray_detail;
  const __m256i multiplier = _mm256_set1_epi32(units.multiplier);
  const __m256i cap = _mm256_set1_epi32(units.cap);
  int x = 0;
  for (; FitsEight(x, count); x += 8) {
    int extended;
    const __m256i gray = EightGrays(kernel, bgr + 3 * x, extended);
    const __m256i sample = _mm256_min_epi32(_mm256_madd_epi16(gray, multiplier), cap);
    __m256i* total = reinterpret_cast<__m256i*>(totals + x);
    _mm256_storeu_si256(total, _mm256_add_epi32(_mm256_loadu_si256(total), sample));
    if (extended != 0) [[unlikely]] {
      alignas(32) std::uint32_t added[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(added), sample);
      for (; extended != 0; extended &= extended - 1) {
        const int i = __builtin_ctz(static_cast<unsigned>(extended));
        totals[x + i] += units.Of(kernel.One(bgr + 3 * (x + i))) - added[i];
      }
    }
  }
  return x;
}

ZEKTREL_AVX2 inline int AddGrayUnitsAvx2(const std::uint8_t* gray, int count, SampleUnits units,
                                         std::uint32_t* totals) {
  const __m256i multiplier = _mm256_set1_epi32(units.multiplier);
  const __m256i cap = _mm256_set1_epi32(units.cap);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i grays =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(gray + x)));
    const __m256i sample = _mm256_min_epi32(_mm256_madd_epi16(grays, multiplier), cap);
    __m256i* total = reinterpret_cast<__m256i*>(totals + x);
    _mm256_storeu_si256(total, _mm256_add_epi32(_mm256_loadu_si256(total), sample));
  }
  return x;
}

}  // namespace zektrel
