#pragma once

#include <cstdint>
#include <string>

#include "source/source_picture.h"

namespace zektrel {

// 2^28 pixels (about 268 megapixels): the largest picture a source may declare. The bound keeps a
// lying header from asking for gigabytes before a single pixel is read.
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t{1} << 28;

inline bool SourceSizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 0 && height >= 0 && width * height <= kMaxSourcePixels;
}

// Throws SourceLoadError when the declared size is over the bound.
inline void CheckSourceSize(std::int64_t width, std::int64_t height) {
  if (!SourceSizeAllowed(width, height)) {
    throw SourceLoadError("picture too large: " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels declared, at most " +
                              std::to_string(kMaxSourcePixels) + " pixels are accepted",
                          SourceLoadError::Cause::TooLarge);
  }
}

// A file holding less than one byte for this many of the pixels it declares cannot contain them:
// its header lies, and it is refused before anything the size of the picture is allocated. The
// bound is twice what the densest encodings reach: Huffman-coded JPEG data takes at least a bit
// for each 8 x 8 block even of a component sampled at a quarter each way (8,192 pixels a byte),
// and deflate packs a flat 1-bit PNG to under 8,256 pixels a byte.
inline constexpr std::int64_t kMaxPixelsPerFileByte = 16384;

// Throws SourceLoadError when `fileBytes` is too few for the declared size.
inline void CheckSourceData(std::int64_t width, std::int64_t height, std::int64_t fileBytes) {
  if (width * height > kMaxPixelsPerFileByte * fileBytes) {
    throw SourceLoadError("picture header lies: " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels declared in a file of " +
                              std::to_string(fileBytes) + " bytes",
                          SourceLoadError::Cause::Damaged);
  }
}

}  // namespace zektrel
