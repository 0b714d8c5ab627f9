#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "source/reason_format.h"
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
    throw SourceLoadError("picture too large (" + PixelsText(width, height) + ", at most " +
                              Grouped(kMaxSourcePixels) + " pixels)",
                          PictureFault::TooLarge);
  }
}

// The memory a picture may take to decode and hold, from its file's size. Real pictures hold
// their pixels in far fewer bytes than this allows: a photo needs 3 bytes of bitmap for 0.1 to
// 1 byte of file, a flat one-colour JPEG with the usual tables 3 for 1/21 (64 pixels a byte of
// 6 bytes of bitmap and coefficients), a 1-bit document scan about 3 for 1/20. A header that
// claims more is a file cut short to almost nothing, or a bomb: 17 kB declaring 16,384 × 16,384
// pixels of progressive coefficients. Any picture that fits in kFreeBudgetBytes passes, whatever
// its file size, so that small files of small pictures are never refused.
inline constexpr std::int64_t kFreeBudgetBytes = std::int64_t{192} << 20;
inline constexpr std::int64_t kBudgetPerFileByte = 192;

inline std::int64_t SourceBudget(std::int64_t fileBytes) {
  return std::max(kFreeBudgetBytes, kBudgetPerFileByte * fileBytes);
}

// Throws SourceLoadError when decoding and holding the picture would take more than its file's
// budget.
inline void CheckSourceBudget(std::int64_t width, std::int64_t height, std::int64_t costBytes,
                              std::int64_t fileBytes) {
  if (costBytes > SourceBudget(fileBytes)) {
    throw SourceLoadError("picture too large for its file size (" + PixelsText(width, height) +
                              " need about " + MegabytesText(costBytes) + ", a file of " +
                              Grouped(fileBytes) + " bytes at most " +
                              MegabytesText(SourceBudget(fileBytes)) + ")",
                          PictureFault::TooLargeForFile);
  }
}

}  // namespace zektrel
