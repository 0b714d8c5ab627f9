#pragma once

#include <cstdint>
#include <span>

#include "source/bitmap_header.h"

namespace zektrel {

// The file header and the largest info header: all CheckBmpDeclaredSize reads.
inline constexpr int kBmpHeadBytes = 14 + 124;

// Throws SourceLoadError when the header declares more pixel data than the file holds, or more
// pixels than a source or its file's budget allows. Qt's reader does not check the first: it
// returns a picture whose missing rows are whatever memory held.
BitmapHeader CheckBmpDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize);

}  // namespace zektrel
