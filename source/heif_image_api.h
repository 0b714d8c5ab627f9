#pragma once

// The functions of the HEIF image module (libzektrel_heif_image.so), which makes every call into
// libheif and libavif. It is loaded on first use (source/heif_image.cpp): the two libraries bring
// thirty more (the HEVC and AV1 codecs, encoders included), whose loading took most of a run's
// start, whatever it read.
#include <cstddef>
#include <cstdint>

#include "source/module_api.h"

extern "C" {

// Changed with every change below, so that a program never calls a module of another build.
enum { ZEKTREL_HEIF_IMAGE_INTERFACE = 1 };

// Which of the formats a file is read as.
enum ZektrelHeifKind {
  ZEKTREL_HEIF_HEVC,  // HEIF: libheif, HEVC with libde265
  ZEKTREL_HEIF_AV1,   // AVIF: libavif, AV1 with dav1d
};

// A picture's upright size, and what decoding it takes beside its file's bytes.
struct ZektrelHeifSize {
  int width;
  int height;
  std::int64_t costBytes;
};

// A decoded picture, and the turn that stands it upright (its EXIF Orientation, for a file
// without rotation and mirror boxes of its own).
struct ZektrelHeifPicture {
  ZektrelModuleBitmap bitmap;
  int transpose;
  int mirrorX;
  int mirrorY;
};

// Each call reads the whole file's `bytes`, of which `fileBytes` is the size its budget is
// reckoned from, and returns 1, or 0 with the reason and its kind in `message`.
struct ZektrelHeifImageApi {
  int interface;  // ZEKTREL_HEIF_IMAGE_INTERFACE of the module's build
  // The boxes alone: the size, checked against the file's budget.
  int (*estimate)(ZektrelHeifKind kind, const std::uint8_t* bytes, std::size_t size,
                  std::int64_t fileBytes, ZektrelHeifSize* estimate, ZektrelModuleMessage* message);
  // The picture decoded on up to `cores` cores, after the same check.
  int (*load)(ZektrelHeifKind kind, const std::uint8_t* bytes, std::size_t size,
              std::int64_t fileBytes, int cores, ZektrelHeifPicture* picture,
              ZektrelModuleMessage* message);
  void (*releaseBitmap)(void* owner);
};

// The module's one exported symbol.
const ZektrelHeifImageApi* ZektrelHeifImage();
}
