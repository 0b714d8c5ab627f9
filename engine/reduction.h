#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/averages.h"
#include "engine/convert.h"
#include "engine/gray.h"
#include "engine/sample_sum.h"

namespace zektrel {

// Output rows first .. end - 1: the bands a reduction averages. Bands are independent, so a
// picture can be reduced in parts, each part's sums added in the order one reduction would add
// them.
struct Bands {
  int first = 0;
  int end = LevelImage::kHeight;
};

// The first pass of the conversion: chooses the window of the source that maps onto 128 x 88
// and averages each output pixel's block of the window to one gray value with the brightness
// applied. Source rows arrive one at a time, top to bottom, so a decoder can stream them in
// without holding the whole picture.
template <class Steps>
class BasicReduction {
 public:
  // Throws ConversionError for a source smaller than the output in its deciding dimension
  // (never enlarged). The bands' averages go to `averages`, their range to Range().
  BasicReduction(int width, int height, const ConversionSettings& settings, GrayAverages& averages,
                 Bands bands = {});

  // The source rows the bands cover: FirstRow() .. EndRow() - 1, all within the picture.
  int FirstRow() const { return y0_ + rowStart_[bands_.first]; }
  int EndRow() const { return y0_ + rowStart_[bands_.end]; }
  // The size of the whole window, in source pixels.
  std::int64_t WindowPixels() const { return std::int64_t{colStart_.back()} * rowStart_.back(); }
  // The whole window's place in the source.
  CropWindow Window() const { return {x0_, y0_, colStart_.back(), rowStart_.back()}; }
  // The next row of the window, from column 0 of the source.
  void AddRow(const std::uint8_t* bgr);
  // Lowest and highest average of the bands, once every row has been added.
  const GrayRange& Range() const { return range_; }

 private:
  void AddSamples();
  void FinishOutputRow();

  GrayAverages& averages_;
  Bands bands_;
  GrayMethod grayMethod_;
  int x0_ = 0;
  int y0_ = 0;
  // Output row i averages window rows rowStart_[i] .. rowStart_[i + 1] - 1; likewise columns.
  std::array<int, LevelImage::kHeight + 1> rowStart_{};
  std::array<int, LevelImage::kWidth + 1> colStart_{};
  std::array<double, 256> sample_{};  // v for each gray value: brightness applied, capped at 255
  std::array<double, LevelImage::kWidth> sum_{};
  // At a brightness that is a multiple of 25 the factor is a multiple of 1/4, so every v is a
  // whole number of units of 1/unitsPerSample_ and each column's sum is an exact binary64 value
  // in any order: whole units, summed per source column as the rows come.
  bool unitSamples_ = false;
  SampleUnits units_;
  int unitsPerSample_ = 1;
  std::vector<std::uint32_t> columnUnits_;  // 32 bits: a band would need 4 M rows to overflow
  std::vector<std::uint8_t> grayRow_;       // the window's part of the current row
  int outputRow_ = 0;
  int rowsLeftInBand_ = 0;
  GrayRange range_;
};

template <class Steps>
BasicReduction<Steps>::BasicReduction(int width, int height, const ConversionSettings& settings,
                                      GrayAverages& averages, Bands bands)
    : averages_(averages), bands_(bands), grayMethod_(settings.grayMethod) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  const bool wide = 11 * w > 16 * h;
  const double s = wide ? static_cast<double>(h) / 88.0 : static_cast<double>(w) / 128.0;
  if (!(s >= 1.0)) throw ConversionError("the picture is smaller than 128 x 88");

  const auto origin = [&](std::int64_t length, std::int64_t span) -> int {
    if (length > span && settings.anchor == Anchor::Center) return (length - span) / 2;
    if (settings.anchor == Anchor::TopLeft) return 0;
    // A height of exactly 88 x s would put the window at row -1; it starts at row 0 instead.
    return static_cast<int>(std::max<std::int64_t>(0, length - span));
  };
  if (wide) {
    const std::int64_t span = s == 1.0 ? 128 : Steps::TruncTimes(128, s) + 1;
    x0_ = origin(w, span);
  } else {
    const std::int64_t span = s == 1.0 ? 88 : Steps::TruncTimes(88, s) + 1;
    y0_ = origin(h, span);
  }
  for (int i = 0; i < static_cast<int>(rowStart_.size()); ++i) {
    rowStart_[i] = static_cast<int>(Steps::TruncTimes(i, s));
  }
  for (int j = 0; j < static_cast<int>(colStart_.size()); ++j) {
    colStart_[j] = static_cast<int>(Steps::TruncTimes(j, s));
  }

  const double factor = settings.brightness / 100.0;
  for (int g = 0; g < 256; ++g) sample_[g] = std::min(g * factor, 255.0);
  unitSamples_ = settings.brightness % 25 == 0;
  if (unitSamples_) {
    // factor = quarters / 4 = multiplier / unitsPerSample_ in lowest terms
    const int quarters = settings.brightness / 25;
    const int common = std::gcd(quarters, 4);
    unitsPerSample_ = 4 / common;
    units_ = {quarters / common, 255 * unitsPerSample_};
    columnUnits_.assign(static_cast<std::size_t>(colStart_.back()), 0);
  }
  outputRow_ = bands_.first;
  rowsLeftInBand_ = rowStart_[bands_.first + 1] - rowStart_[bands_.first];
  if (!unitSamples_) grayRow_.resize(static_cast<std::size_t>(colStart_.back()));
}

template <class Steps>
void BasicReduction<Steps>::AddRow(const std::uint8_t* bgr) {
  // colStart_[0] is 0: the window's first column is x0_.
  const std::uint8_t* window = bgr + 3 * static_cast<std::ptrdiff_t>(x0_);
  const int width = colStart_.back();
  const auto add = [&](const auto& kernel) {
    if (unitSamples_) {
      AddUnitsRow(kernel, window, width, units_, columnUnits_.data());
    } else {
      GrayRow(kernel, window, width, grayRow_.data());
      AddSamples();
    }
  };
  if (grayMethod_ == GrayMethod::Luminance) {
    add(LuminanceKernel<Steps>{});
  } else {
    add(MeanKernel<Steps>{});
  }
  if (--rowsLeftInBand_ == 0) FinishOutputRow();
}

// Each column's sum is a chain of additions in a fixed order; with AVX2 four columns' chains
// advance side by side, each in its own order.
template <class Steps>
void BasicReduction<Steps>::AddSamples() {
  const std::uint8_t* row = grayRow_.data();
  int j = 0;
#ifdef ZEKTREL_HAS_AVX2
  for (; HasAvx2() && j + 4 <= LevelImage::kWidth; j += 4) {
    const std::uint8_t* runs[4];
    int common = colStart_[j + 1] - colStart_[j];
    for (int k = 0; k < 4; ++k) {
      runs[k] = row + colStart_[j + k];
      common = std::min(common, colStart_[j + k + 1] - colStart_[j + k]);
    }
    AddSamplesFour<Steps>(&sum_[j], runs, common, sample_.data());
    for (int k = 0; k < 4; ++k) {
      for (const std::uint8_t* g = runs[k] + common; g != row + colStart_[j + k + 1]; ++g) {
        sum_[j + k] = AddSample<Steps>(sum_[j + k], sample_[*g]);
      }
    }
  }
#endif
  for (; j < LevelImage::kWidth; ++j) {
    for (const std::uint8_t* g = row + colStart_[j]; g != row + colStart_[j + 1]; ++g) {
      sum_[j] = AddSample<Steps>(sum_[j], sample_[*g]);
    }
  }
}

template <class Steps>
void BasicReduction<Steps>::FinishOutputRow() {
  const int i = outputRow_;
  const int bandRows = rowStart_[i + 1] - rowStart_[i];
  for (int j = 0; j < LevelImage::kWidth; ++j) {
    const int count = bandRows * (colStart_[j + 1] - colStart_[j]);
    double sum = sum_[j];
    if (unitSamples_) {
      const auto first = columnUnits_.begin() + colStart_[j];
      const auto last = columnUnits_.begin() + colStart_[j + 1];
      sum = static_cast<double>(std::accumulate(first, last, std::uint64_t{0})) / unitsPerSample_;
    }
    const int t = Steps::RoundedAverage(sum, count);
    range_.Include(t);
    averages_.Set(j, i, static_cast<std::uint8_t>(t));
  }
  sum_.fill(0.0);
  std::fill(columnUnits_.begin(), columnUnits_.end(), 0);
  if (++outputRow_ < bands_.end) {
    rowsLeftInBand_ = rowStart_[outputRow_ + 1] - rowStart_[outputRow_];
  }
}

}  // namespace zektrel
