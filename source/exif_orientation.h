#pragma once

#include <cstdint>
#include <span>

#include "engine/turn.h"

namespace zektrel {

// The turn that stands a picture upright by its EXIF Orientation tag (values 1 to 8), read with
// libexif; kUnturned when there is no tag, or it holds another value.

// From a JPEG's Exif APP1 segment ("Exif\0\0", then the TIFF header; JpegHeader's exif), which
// libjpeg finds wherever it stands among the segments before the first scan.
Turn JpegOrientation(std::span<const std::uint8_t> app1);

// From an EXIF block that starts with its TIFF header ("II*" or "MM\0*"), as HEIF files hold it.
Turn TiffExifOrientation(std::span<const std::uint8_t> block);

// From a PNG file open for reading: its eXIf chunk, which comes before the image data.
Turn PngOrientation(int descriptor);

}  // namespace zektrel
