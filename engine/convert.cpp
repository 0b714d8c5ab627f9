/*
 * Binds the conversion templates to one extended format, for a picture in memory or rows fed one
 * by one; both ways complete the averages and their range before ApplyLevels runs.
 */
#include "engine/convert.h"

#include "engine/conversion.h"

namespace zektrel {

// Matches the header's extern declaration, which keeps other sources from instantiating it
// themselves.
template class BasicReduction<ExtendedSteps<Extended>>;

void ConvertImage(const RgbView& source, const ConversionSettings& settings, LevelImage& output,
                  DitherGenerator& dither) {
  BasicConvertImage<ExtendedSteps<Extended>>(source, settings, output, dither);
}

CropWindow ConversionWindow(int width, int height, const ConversionSettings& settings) {
  GrayAverages unused;
  // One band: the window is the same for every band, and one band keeps the set-up small.
  return Reduction(width, height, settings, unused, Bands{0, 1}).Window();
}

GrayAverages ReduceImage(const RgbView& source, const ConversionSettings& settings) {
  return BasicReduceImage<ExtendedSteps<Extended>>(source, settings);
}

void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, const RowFeed& feed) {
  GrayAverages averages;
  Reduction reduction(width, height, settings, averages);
  feed(reduction.FirstRow(), reduction.EndRow(),
       [&](const std::uint8_t* bgr) { reduction.AddRow(bgr); });
  // Taken after the feed returns; until then averages.range holds its empty start, min 256 and max
  // -1.
  averages.range = reduction.Range();
  ApplyLevels(averages, settings, dither, output);
}

}  // namespace zektrel
