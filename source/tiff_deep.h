#pragma once

#include <cstdint>

#include "source/source_bitmap.h"
#include "source/tiff_file.h"

namespace zektrel {

// A page of 16 bits a channel (gray, RGB or CMYK, its planes interleaved or separate, in strips
// or tiles), which libtiff reads here directly: Qt reads such pages into 8 bytes a pixel, slowly
// (a line at a time, which keeps libtiff from its faster inflater), separate planes wrongly, and
// CMYK not at all. Every channel is reduced as Qt reduces a 16-bit PNG's, alpha laid over white
// as Qt lays it; CMYK is then made RGB as libtiff makes an 8-bit CMYK page RGB.
bool IsDeepTiff(const TiffPage& page);

// The bitmap, one strip or tile of every plane and libtiff's own work, in bytes.
std::int64_t DeepTiffCost(const TiffFile& tiff, const TiffPage& page);

// Throws SourceLoadError: "damaged TIFF (libtiff's reason)".
SourceBitmap ReadDeepTiff(const TiffFile& tiff, const TiffPage& page);

}  // namespace zektrel
