#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/averages.h"
#include "engine/convert.h"
#include "engine/display.h"
#include "engine/frame.h"
#include "engine/gray.h"
#include "engine/sample_sum.h"
#include "engine/setting_tables.h"

namespace zektrel {

// Output rows first .. end - 1: the bands a reduction averages. Bands are independent, so a
// picture can be reduced in parts, each part's sums added in the order one reduction would add
// them.
struct Bands {
  int first = 0;
  int end = LevelImage::kHeight;
};

// Output columns first .. end - 1, likewise: a picture turned a quarter is reduced one column of
// bands at a time.
struct Columns {
  int first = 0;
  int end = LevelImage::kWidth;
};

// Whether a conversion's first pass averages each pixel's gray without the whole-number cut: the
// newer level methods read the picture as it is; the original ones keep their exact arithmetic.
inline bool AveragesUncutGrays(const ConversionSettings& settings) {
  return kLevelMethods.RowOf(settings.levelMethod).family != LevelFamily::Original;
}

// The first pass of the conversion: chooses the window of the source that maps onto 128 x 88
// and averages each output pixel's block of the window to one gray value with the brightness
// applied. Source rows arrive one at a time, top to bottom, so a
// decoder can stream them in without holding the whole picture.
template <class Steps>
class BasicReduction {
 public:
  // The largest window at the anchor. Throws ConversionError for a source smaller than the
  // output in its deciding dimension (never enlarged). The bands' averages go to `averages`,
  // their range to Range().
  BasicReduction(int width, int height, const ConversionSettings& settings, GrayAverages& averages,
                 Bands bands = {})
      : BasicReduction(AnchorWindow<Steps>(width, height, settings.anchor), settings, averages,
                       bands) {}
  // Any window whose bands lie within the source; its scale must be at least 1.
  BasicReduction(const zektrel::Window& window, const ConversionSettings& settings,
                 GrayAverages& averages, Bands bands = {}, Columns columns = {});

  // The source rows the bands cover: FirstRow() .. EndRow() - 1, all within the picture.
  int FirstRow() const { return y0_ + rowStart_[bands_.first]; }
  int EndRow() const { return y0_ + rowStart_[bands_.end]; }
  // The source columns the column bands cover, likewise.
  int FirstColumn() const { return x0_ + colStart_[columns_.first]; }
  int EndColumn() const { return x0_ + colStart_[columns_.end]; }
  // The size of the whole window, in source pixels.
  std::int64_t WindowPixels() const { return std::int64_t{colStart_.back()} * rowStart_.back(); }
  // The source pixels the bands read: the one rectangle a decoder has to reconstruct.
  SourceRect Window() const {
    return {FirstColumn(), FirstRow(), EndColumn() - FirstColumn(), EndRow() - FirstRow()};
  }
  // The first output row whose source rows begin at `row` or below it (kHeight when none does).
  int OutputRowFrom(int row) const {
    return static_cast<int>(std::lower_bound(rowStart_.begin(), rowStart_.end() - 1, row - y0_) -
                            rowStart_.begin());
  }
  // The next row of the window, from column 0 of the source.
  void AddRow(const std::uint8_t* bgr) {
    AddColumns(bgr + 3 * static_cast<std::ptrdiff_t>(FirstColumn()));
  }
  // The next row's part FirstColumn() .. EndColumn() - 1, from column FirstColumn().
  void AddColumns(const std::uint8_t* bgr);
  // The gray values of `count` pixels by the settings' gray method, in their order or mirrored
  // (the last pixel's first): a row can be turned as grays, a byte a pixel, and added with
  // AddGrays exactly as AddColumns adds it.
  void Grays(const std::uint8_t* bgr, int count, std::uint8_t* gray, bool mirrored = false) const;
  // The same as uncut grays (when AveragesUncutGrays), a 32-bit number a pixel.
  void Grays(const std::uint8_t* bgr, int count, std::uint32_t* uncut, bool mirrored = false) const;
  // The next row's part FirstColumn() .. EndColumn() - 1 as gray values (or uncut grays).
  void AddGrays(const std::uint8_t* gray);
  void AddGrays(const std::uint32_t* uncut);
  // The next row as AddGrays would add it with columns `first` .. `end` - 1 (within the bands'
  // columns) from `gray` and every other column of gray `pad`, in steps of the pad's columns
  // within each output column rather than one per pixel. One pad gray per reduction.
  void AddGraysOnPad(const std::uint8_t* gray, int first, int end, std::uint8_t pad);
  void AddGraysOnPad(const std::uint32_t* uncut, int first, int end, std::uint32_t pad);
  // `count` rows wholly of gray `pad`, as AddGrays would add them, in steps of the output's
  // columns and bands rather than one per pixel.
  void AddPadRows(std::uint8_t pad, int count) {
    pad_ = pad;
    AddPadPixels(count);
  }
  void AddPadRows(std::uint32_t pad, int count) {
    uncutPad_ = pad;
    AddPadPixels(count);
  }
  // Lowest and highest average of the bands, once every row has been added.
  const GrayRange& Range() const { return range_; }

 private:
  // Window columns a .. b - 1 (grays[0] is column a's) added to the sums of their columns.
  void AddSamples(const std::uint8_t* grays, int a, int b);
  // The pad samples column j is owed added to its sum, which they come before in its order.
  void AddPendingPad(int j);
  void AddAllPendingPad();
  void AddPadPixels(int count);
  void RowDone();
  void FinishOutputRow();
  // The uncut path: each pixel's sample in whole units (the brightness applied, capped; with
  // linearReduce its light), added as integers, so that the order of the additions is free.
  std::uint64_t UncutSample(std::uint32_t uncut) const;
  void AddUncut(const std::uint32_t* uncut, int a, int b);
  void FinishUncut(int i, int bandRows);

  GrayAverages& averages_;
  Bands bands_;
  Columns columns_;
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
  bool linearLight_ = false;
  SampleUnits units_;
  int unitsPerSample_ = 1;
  // Both from the column FirstColumn() on.
  std::vector<std::uint32_t> columnUnits_;  // 32 bits: a band would need 4 M rows to overflow
  std::vector<std::uint8_t> grayRow_;       // the window's part of the current row
  // Pad: its gray, then per output column the pad samples not yet added to sum_ (in their
  // order, before the column's next sample) or, with whole units, the pad's units.
  std::uint8_t pad_ = 0;
  bool padPending_ = false;
  std::array<std::uint64_t, LevelImage::kWidth> padCount_{};
  // Uncut: a sample is the gray in kUncutGrayUnits times the brightness in percent, capped at
  // 255; with linearReduce, its light in 2^-24 of full light times kLightStep (between sixteenths
  // of a code the light is taken on the straight line between theirs: within 3e-8 of full light).
  static constexpr std::uint64_t kUncutSample = std::uint64_t{kUncutGrayUnits} * 100;
  static constexpr int kLightBits = 24;
  static constexpr int kLightSteps = 16;  // a code's
  static constexpr std::uint64_t kLightStep = kUncutSample / kLightSteps;
  static constexpr int kLightEntries = 255 * kLightSteps + 2;
  static const std::array<std::uint64_t, kLightEntries>& UncutLight();
  bool uncut_ = false;
  bool luminance_ = true;
  std::uint64_t brightness_ = 100;
  std::uint32_t uncutPad_ = 0;
  std::array<std::uint64_t, LevelImage::kWidth> uncutSum_{};
  std::vector<std::uint32_t> uncutRow_;
  int outputRow_ = 0;
  int rowsLeftInBand_ = 0;
  GrayRange range_;
};

template <class Steps>
BasicReduction<Steps>::BasicReduction(const zektrel::Window& window,
                                      const ConversionSettings& settings, GrayAverages& averages,
                                      Bands bands, Columns columns)
    : averages_(averages),
      bands_(bands),
      columns_(columns),
      grayMethod_(settings.grayMethod),
      x0_(window.x0),
      y0_(window.y0) {
  const double s = window.scale;
  if (!(s >= 1.0)) throw ConversionError("the picture is smaller than 128 x 88");
  for (int i = 0; i < static_cast<int>(rowStart_.size()); ++i) {
    rowStart_[i] = static_cast<int>(Steps::TruncTimes(i, s));
  }
  for (int j = 0; j < static_cast<int>(colStart_.size()); ++j) {
    colStart_[j] = static_cast<int>(Steps::TruncTimes(j, s));
  }

  const double factor = settings.brightness / 100.0;
  for (int g = 0; g < 256; ++g) sample_[g] = std::min(g * factor, 255.0);
  // Averaging light keeps a fine pattern as bright as it looks; samples in units of 1/255 of
  // full light, turned back into a gray code once averaged.
  linearLight_ = settings.linearReduce;
  if (linearLight_) {
    for (double& v : sample_) v = 255.0 * SrgbToLinear(v);
  }
  uncut_ = AveragesUncutGrays(settings);
  luminance_ = settings.grayMethod == GrayMethod::Luminance;
  brightness_ = static_cast<std::uint64_t>(std::max(settings.brightness, 0));
  unitSamples_ = settings.brightness % 25 == 0 && !linearLight_ && !uncut_;
  if (unitSamples_) {
    // factor = quarters / 4 = multiplier / unitsPerSample_ in lowest terms
    const int quarters = settings.brightness / 25;
    const int common = std::gcd(quarters, 4);
    unitsPerSample_ = 4 / common;
    units_ = {quarters / common, 255 * unitsPerSample_};
  }
  const auto width = static_cast<std::size_t>(EndColumn() - FirstColumn());
  if (uncut_) {
    uncutRow_.resize(width);
  } else if (unitSamples_) {
    columnUnits_.assign(width, 0);
  } else {
    grayRow_.resize(width);
  }
  outputRow_ = bands_.first;
  rowsLeftInBand_ = rowStart_[bands_.first + 1] - rowStart_[bands_.first];
}

template <class Steps>
void BasicReduction<Steps>::AddColumns(const std::uint8_t* bgr) {
  const int width = EndColumn() - FirstColumn();
  if (uncut_) {
    UncutGrayRow(luminance_, bgr, width, uncutRow_.data(), false);
    AddGrays(uncutRow_.data());
    return;
  }
  const auto add = [&](const auto& kernel) {
    if (unitSamples_) {
      AddUnitsRow(kernel, bgr, width, units_, columnUnits_.data());
    } else {
      GrayRow(kernel, bgr, width, grayRow_.data());
      AddAllPendingPad();
      AddSamples(grayRow_.data(), colStart_[columns_.first], colStart_[columns_.end]);
    }
  };
  if (grayMethod_ == GrayMethod::Luminance) {
    add(LuminanceKernel<Steps>{});
  } else {
    add(MeanKernel<Steps>{});
  }
  RowDone();
}

template <class Steps>
void BasicReduction<Steps>::Grays(const std::uint8_t* bgr, int count, std::uint8_t* gray,
                                  bool mirrored) const {
  const auto row = [&](const auto& kernel) {
    if (mirrored) {
      GrayRowMirrored(kernel, bgr, count, gray);
    } else {
      GrayRow(kernel, bgr, count, gray);
    }
  };
  if (grayMethod_ == GrayMethod::Luminance) {
    row(LuminanceKernel<Steps>{});
  } else {
    row(MeanKernel<Steps>{});
  }
}

template <class Steps>
void BasicReduction<Steps>::Grays(const std::uint8_t* bgr, int count, std::uint32_t* uncut,
                                  bool mirrored) const {
  UncutGrayRow(luminance_, bgr, count, uncut, mirrored);
}

template <class Steps>
void BasicReduction<Steps>::AddGrays(const std::uint32_t* uncut) {
  AddUncut(uncut, colStart_[columns_.first], colStart_[columns_.end]);
  RowDone();
}

template <class Steps>
void BasicReduction<Steps>::AddGrays(const std::uint8_t* gray) {
  if (unitSamples_) {
    AddGrayUnits(gray, EndColumn() - FirstColumn(), units_, columnUnits_.data());
  } else {
    AddAllPendingPad();
    AddSamples(gray, colStart_[columns_.first], colStart_[columns_.end]);
  }
  RowDone();
}

template <class Steps>
void BasicReduction<Steps>::AddGraysOnPad(const std::uint8_t* gray, int first, int end,
                                          std::uint8_t pad) {
  pad_ = pad;
  const int a = first - x0_;
  const int b = end - x0_;
  for (int j = columns_.first; j < columns_.end; ++j) {
    const int lo = std::clamp(a, colStart_[j], colStart_[j + 1]);
    const int hi = std::clamp(b, lo, colStart_[j + 1]);
    const auto padPixels = static_cast<std::uint64_t>(colStart_[j + 1] - colStart_[j] - (hi - lo));
    if (unitSamples_) {
      padCount_[j] += padPixels * units_.Of(pad);
    } else {
      // The pad left of the picture comes before the column's picture samples, the rest after.
      padCount_[j] += static_cast<std::uint64_t>(lo - colStart_[j]);
      if (lo < hi) AddPendingPad(j);
      padCount_[j] += static_cast<std::uint64_t>(colStart_[j + 1] - hi);
      padPending_ = true;
    }
  }
  if (a < b) {
    if (unitSamples_) {
      AddGrayUnits(gray, b - a, units_, columnUnits_.data() + (a - colStart_[columns_.first]));
    } else {
      AddSamples(gray, a, b);
    }
  }
  RowDone();
}

template <class Steps>
void BasicReduction<Steps>::AddGraysOnPad(const std::uint32_t* uncut, int first, int end,
                                          std::uint32_t pad) {
  uncutPad_ = pad;
  const int a = first - x0_;
  const int b = end - x0_;
  for (int j = columns_.first; j < columns_.end; ++j) {
    const int lo = std::clamp(a, colStart_[j], colStart_[j + 1]);
    const int hi = std::clamp(b, lo, colStart_[j + 1]);
    padCount_[j] += static_cast<std::uint64_t>(colStart_[j + 1] - colStart_[j] - (hi - lo));
  }
  if (a < b) AddUncut(uncut, a, b);
  RowDone();
}

template <class Steps>
void BasicReduction<Steps>::AddPadPixels(int count) {
  while (count > 0 && outputRow_ < bands_.end) {
    const int rows = std::min(count, rowsLeftInBand_);
    for (int j = columns_.first; j < columns_.end; ++j) {
      const auto pixels = static_cast<std::uint64_t>(rows) *
                          static_cast<std::uint64_t>(colStart_[j + 1] - colStart_[j]);
      padCount_[j] += unitSamples_ ? pixels * units_.Of(pad_) : pixels;
    }
    padPending_ = !unitSamples_ && !uncut_;
    count -= rows;
    rowsLeftInBand_ -= rows;
    if (rowsLeftInBand_ == 0) FinishOutputRow();
  }
}

template <class Steps>
void BasicReduction<Steps>::AddPendingPad(int j) {
  if (padCount_[j] == 0) return;
  sum_[j] = AddSampleTimes<Steps>(sum_[j], sample_[pad_], padCount_[j]);
  padCount_[j] = 0;
}

template <class Steps>
void BasicReduction<Steps>::AddAllPendingPad() {
  if (!padPending_) return;
  for (int j = columns_.first; j < columns_.end; ++j) AddPendingPad(j);
  padPending_ = false;
}

template <class Steps>
void BasicReduction<Steps>::RowDone() {
  if (--rowsLeftInBand_ == 0) FinishOutputRow();
}

// Each column's sum is a chain of additions in a fixed order; with AVX2 four columns' chains
// advance side by side, each in its own order.
template <class Steps>
void BasicReduction<Steps>::AddSamples(const std::uint8_t* grays, int a, int b) {
  // Column j's samples run from at(begin(j)) to at(end(j)).
  const auto at = [&](int column) { return grays + (column - a); };
  const auto begin = [&](int j) { return std::clamp(colStart_[j], a, b); };
  const auto end = [&](int j) { return std::clamp(colStart_[j + 1], a, b); };
  int j = columns_.first;
  while (j < columns_.end && end(j) == a) ++j;
  int last = columns_.end;
  while (last > j && begin(last - 1) == b) --last;
#ifdef ZEKTREL_HAS_AVX2
  for (; HasAvx2() && j + 4 <= last; j += 4) {
    const std::uint8_t* runs[4];
    int common = end(j) - begin(j);
    for (int k = 0; k < 4; ++k) {
      runs[k] = at(begin(j + k));
      common = std::min(common, end(j + k) - begin(j + k));
    }
    AddSamplesFour<Steps>(&sum_[j], runs, common, sample_.data());
    for (int k = 0; k < 4; ++k) {
      for (const std::uint8_t* g = runs[k] + common; g != at(end(j + k)); ++g) {
        sum_[j + k] = AddSample<Steps>(sum_[j + k], sample_[*g]);
      }
    }
  }
#endif
  for (; j < last; ++j) {
    for (const std::uint8_t* g = at(begin(j)); g != at(end(j)); ++g) {
      sum_[j] = AddSample<Steps>(sum_[j], sample_[*g]);
    }
  }
}

template <class Steps>
const std::array<std::uint64_t, BasicReduction<Steps>::kLightEntries>&
BasicReduction<Steps>::UncutLight() {
  static const std::array<std::uint64_t, kLightEntries> light = [] {
    std::array<std::uint64_t, kLightEntries> table{};
    for (int step = 0; step < kLightEntries - 1; ++step) {
      table[step] = static_cast<std::uint64_t>(std::llround(
          std::ldexp(SrgbToLinear(static_cast<double>(step) / kLightSteps), kLightBits)));
    }
    table[kLightEntries - 1] = table[kLightEntries - 2];  // read only with no fraction
    return table;
  }();
  return light;
}

template <class Steps>
std::uint64_t BasicReduction<Steps>::UncutSample(std::uint32_t uncut) const {
  const std::uint64_t sample = std::min(uncut * brightness_, 255 * kUncutSample);
  if (!linearLight_) return sample;
  const std::array<std::uint64_t, kLightEntries>& light = UncutLight();
  const std::uint64_t step = sample / kLightStep;
  const std::uint64_t fraction = sample % kLightStep;
  return light[step] * kLightStep + (light[step + 1] - light[step]) * fraction;
}

template <class Steps>
void BasicReduction<Steps>::AddUncut(const std::uint32_t* uncut, int a, int b) {
  // Up to full brightness no code sample reaches the cap: the grays' sum times the brightness.
  const bool straight = !linearLight_ && brightness_ <= 100;
  for (int j = columns_.first; j < columns_.end; ++j) {
    const int lo = std::clamp(colStart_[j], a, b);
    const int hi = std::clamp(colStart_[j + 1], a, b);
    std::uint64_t sum = 0;
    if (straight) {
      for (int x = lo; x < hi; ++x) sum += uncut[x - a];
      sum *= brightness_;
    } else {
      for (int x = lo; x < hi; ++x) sum += UncutSample(uncut[x - a]);
    }
    uncutSum_[j] += sum;
  }
}

// Per pixel at most 2^24 x 18,750 < 2^39, so a sum holds 2^25 pixels, far more than any
// output pixel's block.
template <class Steps>
void BasicReduction<Steps>::FinishUncut(int i, int bandRows) {
  for (int j = columns_.first; j < columns_.end; ++j) {
    const auto count = static_cast<std::uint64_t>(bandRows) *
                       static_cast<std::uint64_t>(colStart_[j + 1] - colStart_[j]);
    const std::uint64_t sum = uncutSum_[j] + padCount_[j] * UncutSample(uncutPad_);
    double mean;
    int t;
    if (linearLight_) {
      mean = LinearToSrgb(std::ldexp(
          static_cast<double>(sum) / static_cast<double>(count * kLightStep), -kLightBits));
      t = std::min(static_cast<int>(mean + 0.5), 255);
    } else {
      mean = static_cast<double>(sum) / static_cast<double>(count * kUncutSample);
      t = static_cast<int>((2 * sum + count * kUncutSample) / (2 * count * kUncutSample));
    }
    range_.Include(t);
    averages_.Set(j, i, static_cast<std::uint8_t>(t));
    averages_.mean.At(j, i) = static_cast<float>(mean);
  }
  uncutSum_.fill(0);
  padCount_.fill(0);
}

template <class Steps>
void BasicReduction<Steps>::FinishOutputRow() {
  const int i = outputRow_;
  const int bandRows = rowStart_[i + 1] - rowStart_[i];
  if (uncut_) {
    FinishUncut(i, bandRows);
    if (++outputRow_ < bands_.end) {
      rowsLeftInBand_ = rowStart_[outputRow_ + 1] - rowStart_[outputRow_];
    }
    return;
  }
  AddAllPendingPad();
  for (int j = columns_.first; j < columns_.end; ++j) {
    const std::int64_t count = std::int64_t{bandRows} * (colStart_[j + 1] - colStart_[j]);
    double sum = sum_[j];
    if (unitSamples_) {
      const auto first = columnUnits_.begin() + (colStart_[j] - colStart_[columns_.first]);
      const auto last = columnUnits_.begin() + (colStart_[j + 1] - colStart_[columns_.first]);
      sum = static_cast<double>(std::accumulate(first, last, padCount_[j])) / unitsPerSample_;
    }
    const double mean = linearLight_ ? LinearToSrgb(sum / count / 255.0) : sum / count;
    const int t = linearLight_ ? std::min(static_cast<int>(mean + 0.5), 255)
                               : Steps::RoundedAverage(sum, count);
    range_.Include(t);
    averages_.Set(j, i, static_cast<std::uint8_t>(t));
    averages_.mean.At(j, i) = static_cast<float>(mean);
  }
  sum_.fill(0.0);
  padCount_.fill(0);
  std::fill(columnUnits_.begin(), columnUnits_.end(), 0);
  if (++outputRow_ < bands_.end) {
    rowsLeftInBand_ = rowStart_[outputRow_ + 1] - rowStart_[outputRow_];
  }
}

}  // namespace zektrel
