#pragma once

// What a SourcePicture holds; for the source module's own files.
#include <cstdint>
#include <span>

#include "engine/turn.h"
#include "source/jpeg_decoder.h"
#include "source/pixel_memory.h"
#include "source/qt_image.h"
#include "source/source_picture.h"

namespace zektrel {

struct SourcePicture::Impl {
  enum class Kind { Jpeg, Bitmap };
  Kind kind = Kind::Jpeg;

  // JPEG: the file's bytes until the one decode, the header's size, then the decoded pixels.
  LargeBuffer jpegBytes;
  std::size_t jpegSize = 0;
  JpegHeader header;
  bool decoded = false;
  JpegBitmap jpeg;
  JpegMessages messages;

  // BMP and PNG: Qt's bitmap, already in BGR.
  QtBitmap bitmap;

  // The turn that stands the picture upright, by its EXIF orientation (JPEG and PNG).
  Turn orientation;

  std::span<const std::uint8_t> Bytes() const { return {jpegBytes.get(), jpegSize}; }
};

}  // namespace zektrel
