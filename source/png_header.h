#pragma once

#include <cstdint>
#include <span>

namespace zektrel {

// The signature and the IHDR chunk: all CheckPngDeclaredSize reads.
inline constexpr int kPngHeadBytes = 8 + 8 + 13 + 4;

// Throws SourceLoadError when the declared size is over the source limit, or the file is too
// small to hold the pixel rows its header declares, even at deflate's best. Qt's reader allocates
// the whole bitmap before it finds out; a file that is no PNG at all is left for the reader to
// refuse.
void CheckPngDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize);

}  // namespace zektrel
