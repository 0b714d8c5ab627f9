#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "engine/averages.h"
#include "engine/dither.h"
#include "engine/image.h"
#include "engine/settings.h"

namespace zektrel {

// The source is too small to fill 128 x 88 in its deciding dimension; it is never enlarged.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The part of a source that a conversion averages, in source pixels.
struct CropWindow {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const CropWindow&) const = default;
};

// Where a conversion with `settings` crops a `width` x `height` source; throws ConversionError
// as the conversion would.
CropWindow ConversionWindow(int width, int height, const ConversionSettings& settings);

// Crops `source` to 16 : 11 at the anchor, averages it down to 128 x 88 gray values with the
// brightness applied (ReduceImage) and settles them to four levels with the level method
// (ApplyLevels, engine/levels.h). `output` must arrive all white; on a ConversionError it is
// still all white. Dithering draws from `dither`.
void ConvertImage(const RgbView& source, const ConversionSettings& settings, LevelImage& output,
                  DitherGenerator& dither);

// The first pass alone: the averages the level methods start from. Throws ConversionError.
GrayAverages ReduceImage(const RgbView& source, const ConversionSettings& settings);

// Hands the source rows firstRow .. endRow - 1, top to bottom, to `addRow`.
using RowFeed = std::function<void(int firstRow, int endRow,
                                   const std::function<void(const std::uint8_t* bgr)>& addRow)>;

// ConvertImage for a `width` x `height` source whose rows come from `feed`, so that a decoder
// can stream them in without the whole picture in memory. A ConversionError is thrown before
// any row is asked for.
void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, const RowFeed& feed);

}  // namespace zektrel
