#pragma once

#include <cstdint>
#include <span>

#include "source/bitmap_header.h"

namespace zektrel {

// The signature and the IHDR chunk: all CheckPngDeclaredSize reads.
inline constexpr int kPngHeadBytes = 8 + 8 + 13 + 4;

// Throws SourceLoadError when the file has no PNG signature, when the declared size is over the
// source limit or its file's budget, or when the file is too small to hold the pixel rows its
// header declares, even at deflate's best. Qt's reader allocates the whole bitmap before it finds
// out; a broken IHDR is left for the reader to refuse.
BitmapHeader CheckPngDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize);

}  // namespace zektrel
