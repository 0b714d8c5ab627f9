#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/extended_steps.h"
#include "engine/levels.h"
#include "engine/reduction.h"

namespace zektrel {

// A picture in memory is reduced in parts of at least this many source pixels, one thread each:
// fewer are not worth a thread.
inline constexpr std::int64_t kPixelsPerPart = std::int64_t{1} << 21;

// How many parts a window of `pixels` source pixels is reduced in.
inline int ReductionParts(std::int64_t pixels) {
  const std::int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp<std::int64_t>(pixels / kPixelsPerPart, 1, cores));
}

// The first pass over a picture in memory: its bands in parts, one thread each.
template <class Steps>
GrayAverages BasicReduceImage(const RgbView& source, const ConversionSettings& settings) {
  GrayAverages averages;
  std::vector<BasicReduction<Steps>> parts;
  parts.emplace_back(source.Width(), source.Height(), settings, averages);  // may refuse it
  const int count = ReductionParts(parts.front().WindowPixels());
  if (count > 1) {
    parts.clear();
    for (int p = 0; p < count; ++p) {
      parts.emplace_back(
          source.Width(), source.Height(), settings, averages,
          Bands{p * LevelImage::kHeight / count, (p + 1) * LevelImage::kHeight / count});
    }
  }
  const auto reduce = [&source](BasicReduction<Steps>& part) {
    for (int y = part.FirstRow(); y < part.EndRow(); ++y) part.AddRow(source.Row(y));
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t p = 1; p < parts.size(); ++p) threads.emplace_back(reduce, std::ref(parts[p]));
    reduce(parts.front());
  }
  for (const BasicReduction<Steps>& part : parts) averages.range.Include(part.Range());
  return averages;
}

// ConvertImage with the extended steps of `Steps`; the tests run it with both the native and
// the software extended format to show they agree.
template <class Steps>
void BasicConvertImage(const RgbView& source, const ConversionSettings& settings,
                       LevelImage& output, DitherGenerator& dither) {
  ApplyLevels(BasicReduceImage<Steps>(source, settings), settings, dither, output);
}

using Reduction = BasicReduction<ExtendedSteps<Extended>>;
extern template class BasicReduction<ExtendedSteps<Extended>>;

}  // namespace zektrel
