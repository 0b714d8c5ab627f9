/*
 * Fixes the arithmetic of the conversion templates to ExtendedSteps<Extended> behind plain
 * functions. A picture in memory is reduced to averages, then settled to levels; row-fed pictures
 * take the framed templates, unframed ones with a default Framing. The caller owns the output and
 * the dither generator, both passed on by reference.
 */
#include "engine/convert.h"

#include "engine/conversion.h"
#include "engine/framed_reduction.h"

namespace zektrel {

// The one instantiation that the extern template in conversion.h relies on; without it, users of
// that header could fail to link.
template class BasicReduction<ExtendedSteps<Extended>>;

void ConvertImage(const RgbView& source, const ConversionSettings& settings, LevelImage& output,
                  DitherGenerator& dither) {
  // The reduction finishes before ApplyLevels starts, so a ConversionError leaves both `output`
  // and `dither` untouched.
  BasicConvertImage<ExtendedSteps<Extended>>(source, settings, output, dither);
}

GrayAverages ReduceImage(const RgbView& source, const ConversionSettings& settings) {
  return BasicReduceImage<ExtendedSteps<Extended>>(source, settings);
}

void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, const RowFeed& feed) {
  ConvertFramedRows(width, height, Framing{}, settings, output, dither, feed);
}

void ConvertFramedRows(int width, int height, const Framing& framing,
                       const ConversionSettings& settings, LevelImage& output,
                       DitherGenerator& dither, const RowFeed& feed) {
  BasicConvertFramedRows<ExtendedSteps<Extended>>(width, height, framing, settings, output, dither,
                                                  feed);
}

Frame ConvertFramedImage(const RgbView& source, const Framing& framing,
                         const ConversionSettings& settings, LevelImage& output,
                         DitherGenerator& dither, GrayAverages* reduced) {
  return BasicConvertFramedImage<ExtendedSteps<Extended>>(source, framing, settings, output, dither,
                                                          reduced);
}

void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, RowSource& source) {
  // The last argument's type picks the overload, here too: a RowSource can fill parts at the same
  // time.
  ConvertFramedRows(width, height, Framing{}, settings, output, dither, source);
}

void ConvertFramedRows(int width, int height, const Framing& framing,
                       const ConversionSettings& settings, LevelImage& output,
                       DitherGenerator& dither, RowSource& source) {
  BasicConvertFramedRows<ExtendedSteps<Extended>>(width, height, framing, settings, output, dither,
                                                  source);
}

}  // namespace zektrel
