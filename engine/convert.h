#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/averages.h"
#include "engine/dither.h"
#include "engine/image.h"
#include "engine/settings.h"

// Framing (turn, crop, fit) is in engine/frame.h.

namespace zektrel {

// The source is too small to fill 128 x 88 in its deciding dimension; it is never enlarged.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// One part of a streamed conversion: the source rows it reads, with the window's columns, and
// where each of them goes: a pointer into the picture's whole row (width x 3 bytes), at the
// window's first column. Only the window's columns need hold the row's pixels.
struct RowPart {
  SourceRect rows;
  std::function<void(const std::uint8_t* windowRow)> add;
};

// Where a streamed conversion's rows come from. The parts are independent: a source with cores
// to spare may fill them at the same time, one thread each.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // The source rows at which the window (every row a conversion reads) is best split into parts,
  // top to bottom; none for one part. Each part begins at the first output row at or below.
  virtual std::vector<int> Splits(const SourceRect& window) = 0;
  // Hands each part its rows, top to bottom.
  virtual void Feed(std::span<const RowPart> parts) = 0;
};

// ConvertRows with the window's rows from `source`, in the parts it asks for.
void ConvertRows(int width, int height, const ConversionSettings& settings, LevelImage& output,
                 DitherGenerator& dither, RowSource& source);

struct Framing;

// ConvertRows for the stored rows of a picture turned, cut or fitted as `framing` says: the
// result is that of ConvertImage on the framed picture, and at most one band of stored rows is
// held. Throws ConversionError, or FramingError for a crop outside the picture, before any row
// is asked for.
void ConvertFramedRows(int width, int height, const Framing& framing,
                       const ConversionSettings& settings, LevelImage& output,
                       DitherGenerator& dither, const RowFeed& feed);

struct Frame;

// ConvertImage of `source` framed as `framing` says; the frame it converted (for a window, the
// one rectangle of the turned picture it reads). `reduced`, when given, receives the first
// pass's averages, before the tone (the window's histogram).
Frame ConvertFramedImage(const RgbView& source, const Framing& framing,
                         const ConversionSettings& settings, LevelImage& output,
                         DitherGenerator& dither, GrayAverages* reduced = nullptr);

// ConvertFramedRows with the rows from `source`. An unturned window is read as the window's
// rectangle of stored pixels, in the parts the source asks for; any other framing reads whole
// stored rows as one part.
void ConvertFramedRows(int width, int height, const Framing& framing,
                       const ConversionSettings& settings, LevelImage& output,
                       DitherGenerator& dither, RowSource& source);

}  // namespace zektrel
