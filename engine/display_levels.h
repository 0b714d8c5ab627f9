#pragma once

#include "engine/diffusion.h"
#include "engine/levels.h"
#include "engine/ordered.h"

namespace zektrel {

// The level methods that match the averages' light against the display model: error diffusion
// over a kernel (nearest level: a kernel that passes nothing on) and ordered dither over a
// threshold matrix, in linear light unless the settings say otherwise.
template <const DiffusionKernel& Kernel>
void DiffusedLevels(const GrayAverages& averages, const ConversionSettings& settings,
                    DitherGenerator&, LevelImage& output) {
  DiffuseLevels(averages.mean, Kernel, settings.diffusion,
                LevelScale(settings.display, settings.linear), output);
}

template <const ThresholdMatrix& (*Matrix)()>
void OrderedLevels(const GrayAverages& averages, const ConversionSettings& settings,
                   DitherGenerator&, LevelImage& output) {
  OrderLevels(averages.mean, Matrix(), LevelScale(settings.display, settings.linear), output);
}

}  // namespace zektrel
