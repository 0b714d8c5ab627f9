#pragma once

#include "engine/averages.h"
#include "engine/dither.h"
#include "engine/image.h"
#include "engine/settings.h"

namespace zektrel {

// A level method: the second pass, from the first pass's averages to the final four levels.
// Methods that draw at random draw from `dither`.
using LevelPass = void (*)(const GrayAverages& averages, const ConversionSettings& settings,
                           DitherGenerator& dither, LevelImage& output);

// The second pass with the method of `settings` (its row in engine/setting_tables.h).
void ApplyLevels(const GrayAverages& averages, const ConversionSettings& settings,
                 DitherGenerator& dither, LevelImage& output);

// The methods, each named by its row.
void UniformBands(const GrayAverages& averages, const ConversionSettings& settings,
                  DitherGenerator& dither, LevelImage& output);
void StretchToRange(const GrayAverages& averages, const ConversionSettings& settings,
                    DitherGenerator& dither, LevelImage& output);
void DitherBlocks(const GrayAverages& averages, const ConversionSettings& settings,
                  DitherGenerator& dither, LevelImage& output);

}  // namespace zektrel
