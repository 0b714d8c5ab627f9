#pragma once

#include "engine/extended_steps.h"
#include "engine/levels.h"
#include "engine/reduction.h"

namespace zektrel {

// ConvertImage with the extended steps of `Steps`; the tests run it with both the native and
// the software extended format to show they agree.
template <class Steps>
void BasicConvertImage(const RgbView& source, const ConversionSettings& settings,
                       LevelImage& output, DitherGenerator& dither) {
  BasicReduction<Steps> reduction(source.Width(), source.Height(), settings, output);
  for (int y = reduction.FirstRow(); y < reduction.EndRow(); ++y) reduction.AddRow(source.Row(y));
  ApplyLevels<Steps>(output, settings.levelMethod, reduction.Range(), dither);
}

using Reduction = BasicReduction<ExtendedSteps<Extended>>;
extern template class BasicReduction<ExtendedSteps<Extended>>;

}  // namespace zektrel
