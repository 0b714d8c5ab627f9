#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/turn.h"
#include "source/source_decoder.h"

namespace zektrel {

// A decoded picture in BGR rows, 3 bytes a pixel, owned by `owner` (a library's image, or a
// buffer).
struct SourceBitmap {
  std::unique_ptr<void, void (*)(void*)> owner{nullptr, nullptr};
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  std::optional<PictureReason> warning;  // the first thing the reader warned about
};

// A picture decoded as it was loaded: every call answers from the bitmap.
std::unique_ptr<SourcePicture::Impl> HeldBitmap(SourceBitmap bitmap, Turn orientation);

// Width x height BGR pixels in a buffer of their own, for a decoder that writes them itself.
// Throws SourceLoadError when there is no memory for them.
SourceBitmap NewBitmap(int width, int height);

}  // namespace zektrel
