#pragma once

#include "engine/diffusion.h"
#include "engine/level_search.h"
#include "engine/levels.h"
#include "engine/ordered.h"

namespace zektrel {

// The level methods that match the averages' light against the display model: error diffusion
// over a kernel (nearest level: a kernel that passes nothing on), the search from a diffusion,
// and ordered dither over a threshold matrix, in linear light unless the settings say otherwise.
template <const DiffusionKernel& Kernel>
void DiffusedLevels(const GrayAverages& averages, const ConversionSettings& settings,
                    DitherGenerator&, LevelImage& output) {
  DiffuseLevels(averages.mean, Kernel, settings.diffusion,
                LevelScale(settings.display, settings.linear), output);
}

// The search for the levels that look most like the picture, from a diffusion's (always
// serpentine at full strength: the search decides the rest).
template <const DiffusionKernel& Start>
void SearchedLevels(const GrayAverages& averages, const ConversionSettings& settings,
                    DitherGenerator&, LevelImage& output) {
  const LevelScale scale(settings.display, settings.linear);
  DiffuseLevels(averages.mean, Start, DiffusionOptions{}, scale, output);
  SearchLevels(averages.mean, scale, settings.linear, output);
}

template <const ThresholdMatrix& (*Matrix)()>
void OrderedLevels(const GrayAverages& averages, const ConversionSettings& settings,
                   DitherGenerator&, LevelImage& output) {
  OrderLevels(averages.mean, Matrix(), LevelScale(settings.display, settings.linear), output);
}

}  // namespace zektrel
