#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "source/pixel_memory.h"

struct jpeg_decompress_struct;

namespace zektrel {

// Hands the compressed bytes to libjpeg. Null means jpeg_mem_src, which is what pictures use;
// tests put a failing reader here to stop a decode part way.
using JpegSourceInstaller = void (*)(jpeg_decompress_struct*, const unsigned char*, unsigned long);

// libjpeg's warnings: how many, and the text of the first.
struct JpegMessages {
  int warnings = 0;
  std::string firstWarning;
};

struct JpegHeader {
  int width = 0;
  int height = 0;
};

// Reads the header only. Throws SourceLoadError with libjpeg's reason, or when the declared size
// is over the source limit.
JpegHeader ReadJpegHeader(std::span<const std::uint8_t> bytes, JpegMessages& messages);

// Packed BGR rows, top to bottom. After an error the rows decoded so far stay and the rest are
// white; an error before decompression started leaves 0 x 0.
struct JpegBitmap {
  int width = 0;
  int height = 0;
  LargeBuffer pixels;
  std::string error;  // empty when the decode ran to the last row
};

// Decodes at full scale with the float IDCT and block smoothing; one-component files go through
// the 236-colour quantizer, four-component (CMYK/YCCK) files are turned into BGR.
JpegBitmap DecodeJpeg(std::span<const std::uint8_t> bytes, JpegMessages& messages,
                      JpegSourceInstaller install = nullptr);

}  // namespace zektrel
