#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/image.h"
#include "source/jpeg_decoder.h"
#include "source/machine.h"

namespace zektrel {

// What decides how a JPEG's rows can be split among decoders, read from its markers.
struct JpegLayout {
  int width = 0;
  int height = 0;
  // Three components of the sampling a cut is exact for, one sequential scan: bands may begin
  // anywhere, each decoder skipping to its own.
  bool splittable = false;
  int mcuHeight = 0;  // rows of one iMCU row
  // With a restart marker after every restartRows iMCU rows, each in its place: the offset of
  // each interval's first byte (the scan's data, then the byte after each marker), and the
  // length of the headers before the scan, whose frame height is at heightOffset.
  int restartRows = 0;
  std::vector<std::size_t> intervals;
  std::size_t headerLength = 0;
  std::size_t heightOffset = 0;
};

// Read as far as the start of the scan, and for restart markers as far as its end.
JpegLayout ReadJpegLayout(const JpegData& data);

// How many decoders best reconstruct `rect` of a picture of this layout with `share`: one for a
// file that cannot be split; with restart markers as many as the share's cores (each decodes
// its own band's data only); otherwise at most a few, only on idle cores, since each decoder
// still reads the data of every row above its band.
int JpegDecoders(const JpegLayout& layout, const SourceRect& rect, CoreShare share);

// Where rect's rows split for `decoders` decoders, each with the same work: equal bands with
// restart markers, otherwise bands that grow downwards by as much as the rows above them cost.
// Rows in order, strictly inside rect; fewer where bands would be empty.
std::vector<int> JpegBandSplits(const JpegLayout& layout, const SourceRect& rect, int decoders);

// One band of a banded decode: rows firstRow .. endRow - 1 to `target`.
struct JpegBand {
  int firstRow = 0;
  int endRow = 0;
  JpegRowTarget* target = nullptr;
};

// Decodes each band with a decoder of its own, the first on this thread and each other on a
// thread of its own, with at least `columns` columns from `firstColumn` (0 for all); from a
// restart sub-stream of the band's own where the layout has restart markers. The outcome is
// the first failing band's (rows: where that band stopped), or the last band's; the messages
// those of the bands in order.
JpegOutcome DecodeJpegBands(const JpegData& data, const JpegLayout& layout, JpegMessages& messages,
                            std::span<const JpegBand> bands, int firstColumn, int columns);

// DecodeJpeg with `share`: the picture's rows in as many bands as are worth a decoder.
// `progress`, when given, counts the rows decoded by all the bands and can stop them.
JpegBitmap DecodeJpegOnCores(const JpegData& data, JpegMessages& messages, CoreShare share,
                             DecodeProgress* progress = nullptr);

}  // namespace zektrel
