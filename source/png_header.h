#pragma once

#include <cstdint>
#include <span>

#include "source/bitmap_header.h"

namespace zektrel {

// The signature and the IHDR chunk.
inline constexpr int kPngHeaderEnd = 8 + 8 + 13 + 4;
// What CheckPngDeclaredSize reads: the header and the chunks that follow it, where the text and
// the other chunks beside the pixels usually stand.
inline constexpr int kPngHeadBytes = 64 << 10;

// Throws SourceLoadError when the file has no PNG signature, when the declared size is over the
// source limit or its file's budget, when the file is too small to hold the pixel rows its
// header declares, even at deflate's best, or when a chunk within `head` declares more bytes
// than the file has left. Qt's reader allocates the whole bitmap before it finds out; a broken
// IHDR is left for the reader to refuse.
BitmapHeader CheckPngDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize);

}  // namespace zektrel
