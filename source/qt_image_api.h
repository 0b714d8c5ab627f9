#pragma once

// The functions of the Qt image module (libzektrel_qt_image.so), which makes every call into Qt's
// image code. It is loaded on first use (source/qt_image.h), so a run that only reads JPEGs and
// writes .zkt files never loads Qt and its libraries.
#include <cstddef>
#include <cstdint>

extern "C" {

// BGR rows, 3 bytes a pixel, owned by the module until handed to releaseBitmap.
struct ZektrelQtBitmap {
  int width;
  int height;
  std::ptrdiff_t stride;
  const std::uint8_t* pixels;
  void* owner;
};

// 0 for success, otherwise 1 + the SourceLoadError::Cause of the failure (reading) or 1
// (writing); `message` then holds the reason, cut to fit.
struct ZektrelQtImageApi {
  // A BMP (png 0) or PNG (png 1) read from the start of an open file with the format forced,
  // never sniffed; the file stays open.
  int (*readBitmap)(int descriptor, int png, ZektrelQtBitmap* bitmap, char* message,
                    std::size_t messageSize);
  void (*releaseBitmap)(void* owner);
  // 8-bit gray rows encoded as a PNG in memory, handed to `take` in one piece.
  int (*encodeGrayPng)(const std::uint8_t* gray, int width, int height,
                       void (*take)(void* context, const char* bytes, std::size_t size),
                       void* context, char* message, std::size_t messageSize);
  // Without an application object Qt takes the first thread that uses it for its main thread,
  // whose data lives to the end; this makes it the calling thread.
  void (*claimMainThread)();
};

// The module's one exported symbol.
const ZektrelQtImageApi* ZektrelQtImage();
}
