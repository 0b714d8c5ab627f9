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
                          std::to_string(kMaxSourcePixels) + " pixels are accepted");
  }
}

}  // namespace zektrel
