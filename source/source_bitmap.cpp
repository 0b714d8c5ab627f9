/*
 * Makes the unpadded buffer a decoder writes its BGR rows into, tied to the deleter that frees it.
 */
#include "source/source_bitmap.h"

#include <cstdlib>

#include "source/pixel_memory.h"

namespace zektrel {

SourceBitmap NewBitmap(int width, int height) {
  SourceBitmap bitmap;
  bitmap.stride = 3 * static_cast<std::ptrdiff_t>(width);
  const auto bytes = static_cast<std::size_t>(bitmap.stride) * static_cast<std::size_t>(height);
  // An empty picture still asks for one byte, so its null cannot pass for exhausted memory.
  auto* pixels = AllocateLarge(bytes > 0 ? bytes : 1);
  if (pixels == nullptr) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  bitmap.owner = {pixels, [](void* p) { std::free(p); }};
  bitmap.pixels = pixels;
  bitmap.width = width;
  bitmap.height = height;
  return bitmap;
}

}  // namespace zektrel
