#pragma once

// The functions of the Qt image module (libzektrel_qt_image.so), which makes every call into Qt's
// image code. It is loaded on first use (source/qt_image.h), so a run that only reads JPEGs and
// writes .zkt files never loads Qt and its libraries.
#include <cstddef>
#include <cstdint>

#include "source/module_api.h"

extern "C" {

// Changed with every change below, so that a program never calls a module of another build.
enum { ZEKTREL_QT_IMAGE_INTERFACE = 3 };

// The text chunk (tEXt) that marks every PNG the module encodes as this program's: its keyword
// and its text.
#define ZEKTREL_PNG_MAKER_KEY "Software"
#define ZEKTREL_PNG_MAKER "Zektrel"

// How a call ended: done, or failed, with the reason in the message.
enum ZektrelQtOutcome {
  ZEKTREL_QT_DONE,
  ZEKTREL_QT_READ_FAILED,
  ZEKTREL_QT_ENCODER_FAILED,
};

// What a picture is read as (a source format's row).
struct ZektrelQtFormat {
  const char* qtFormat;  // Qt's name of the format, forced, never sniffed
  const char* name;      // in reasons: "damaged PNG (…)"
  int overWhite;         // 1: transparent pixels laid over white; 0: a fourth byte dropped
};

struct ZektrelQtImageApi {
  int interface;  // ZEKTREL_QT_IMAGE_INTERFACE of the module's build
  // A picture read from the start of an open file; the file stays open. When done, `message`
  // holds the first warning Qt or libpng gave, or is empty.
  ZektrelQtOutcome (*readBitmap)(int descriptor, const ZektrelQtFormat* format,
                                 ZektrelModuleBitmap* bitmap, ZektrelModuleMessage* message);
  void (*releaseBitmap)(void* owner);
  // 8-bit gray rows encoded as a PNG in memory, handed to `take` in one piece.
  ZektrelQtOutcome (*encodeGrayPng)(const std::uint8_t* gray, int width, int height,
                                    void (*take)(void* context, const char* bytes,
                                                 std::size_t size),
                                    void* context, ZektrelModuleMessage* message);
  // Without an application object Qt takes the first thread that uses it for its main thread,
  // whose data lives to the end; this makes it the calling thread.
  void (*claimMainThread)();
};

// The module's one exported symbol.
const ZektrelQtImageApi* ZektrelQtImage();
}
