#pragma once

#include <climits>
#include <cstdint>
#include <span>

struct jpeg_decompress_struct;

namespace zektrel {

// The part of a picture one decoder reconstructs, in the picture's rows and columns. Rows above
// and columns beside it are left out only where that gives the very pixels a whole decode gives;
// nothing is decoded below it.
struct JpegRegion {
  int firstRow = 0;
  int endRow = INT_MAX;
  int firstColumn = 0;
  int columns = 0;  // 0: every column
  // A restart sub-stream: this header (the frame's height its own) read before the bytes, which
  // begin at a restart marker `rowsAbove` picture rows down.
  std::span<const std::uint8_t> header;
  int rowsAbove = 0;
};

// What a decoder leaves out of a region, in the stream's rows and the picture's columns.
struct JpegCut {
  int skipRows = 0;      // rows skipped before the first decoded one
  int endRow = INT_MAX;  // the stream row decoding stops at
  int cropFirst = 0;     // the columns asked of jpeg_crop_scanline; cropColumns 0 for all of them
  int cropColumns = 0;
};

// The cut that is exact for this file with the decompression parameters already set: rows are
// skipped and columns cropped only for three-component files of the sampling the tests cover,
// columns with the margins that fancy upsampling and block smoothing read beside a crop's edge.
// A grayscale file through the quantizer is decoded from its first row at full width (the
// quantizer's errors run along rows and columns); only its end is cut.
JpegCut ExactCut(const jpeg_decompress_struct& cinfo, const JpegRegion& region);

}  // namespace zektrel
