#include "engine/convert.h"

#include "engine/conversion.h"

namespace zektrel {

template class BasicReduction<ExtendedSteps<Extended>>;

void ConvertImage(const RgbView& source, const ConversionSettings& settings, LevelImage& output,
                  DitherGenerator& dither) {
  BasicConvertImage<ExtendedSteps<Extended>>(source, settings, output, dither);
}

GrayAverages ReduceImage(const RgbView& source, const ConversionSettings& settings) {
  return BasicReduceImage<ExtendedSteps<Extended>>(source, settings);
}

namespace {

// Whole rows from a feed, as one part.
class FeedSource final : public RowSource {
 public:
  explicit FeedSource(const RowFeed& feed) : feed_(feed) {}
  std::vector<int> Splits(const SourceRect&) override { return {}; }
  void Feed(std::span<const RowPart> parts) override {
    const RowPart& part = parts.front();
    const std::ptrdiff_t offset = 3 * static_cast<std::ptrdiff_t>(part.rows.x);
    feed_(part.rows.y, part.rows.y + part.rows.height,
          [&](const std::uint8_t* bgr) { part.add(bgr + offset); });
  }

 private:
  const RowFeed& feed_;
};

}  // namespace

void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, const RowFeed& feed) {
  FeedSource source(feed);
  ConvertRows(width, height, settings, output, dither, source);
}

void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, RowSource& source) {
  GrayAverages averages;
  const Reduction whole(width, height, settings, averages);  // may refuse the source
  const SourceRect window = whole.Window();
  std::vector<int> firstOutputRows{0};
  for (const int row : source.Splits(window)) {
    const int i = whole.OutputRowFrom(row);
    if (i > firstOutputRows.back() && i < LevelImage::kHeight) firstOutputRows.push_back(i);
  }
  firstOutputRows.push_back(LevelImage::kHeight);

  std::vector<Reduction> reductions;
  reductions.reserve(firstOutputRows.size() - 1);
  std::vector<RowPart> parts;
  for (std::size_t p = 0; p + 1 < firstOutputRows.size(); ++p) {
    Reduction& reduction = reductions.emplace_back(
        width, height, settings, averages, Bands{firstOutputRows[p], firstOutputRows[p + 1]});
    parts.push_back({reduction.Window(),
                     [&reduction](const std::uint8_t* row) { reduction.AddWindowRow(row); }});
  }
  source.Feed(parts);
  for (const Reduction& reduction : reductions) averages.range.Include(reduction.Range());
  ApplyLevels(averages, settings, dither, output);
}

}  // namespace zektrel
