#include "engine/convert.h"

#include "engine/conversion.h"

namespace zektrel {

template class BasicReduction<ExtendedSteps<Extended>>;

void ConvertImage(const RgbView& source, const ConversionSettings& settings, LevelImage& output,
                  DitherGenerator& dither) {
  BasicConvertImage<ExtendedSteps<Extended>>(source, settings, output, dither);
}

}  // namespace zektrel
