#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "source/jpeg_decoder.h"

struct jpeg_compress_struct;

namespace zektrel::test {

enum class JpegKind { Baseline420, Baseline444, Progressive, Gray, Cmyk, AdobeCmyk, Ycck };
std::string JpegKindName(JpegKind kind);
inline void PrintTo(JpegKind kind, std::ostream* os) { *os << JpegKindName(kind); }

// Encodes `samples` (interleaved: 1 gray, 3 RGB or 4 CMYK bytes a pixel, as the kind needs) with
// libjpeg at quality 90. AdobeCmyk and Ycck carry Adobe's marker, Cmyk none.
// The encoder behind EncodeJpeg, for the variants it does not make: `adjust` sets what it needs
// on the compressor after libjpeg's defaults. `components` is 1 (gray), 3 (RGB) or 4 (CMYK).
std::vector<std::uint8_t> EncodeJpegAs(int width, int height, int components,
                                       const std::vector<std::uint8_t>& samples,
                                       const std::function<void(jpeg_compress_struct&)>& adjust);

std::vector<std::uint8_t> EncodeJpeg(JpegKind kind, int width, int height,
                                     const std::vector<std::uint8_t>& samples);

int SamplesPerPixel(JpegKind kind);

// A smooth, busy test card in the kind's own samples.
std::vector<std::uint8_t> TestCard(JpegKind kind, int width, int height);

// What a plain libjpeg program gets from the bytes with the picture's settings (float IDCT, block
// smoothing, gray through the 236-colour quantizer): RGB asked for and reordered here to BGR. Rows
// after an error stay white. Colour and gray only.
struct LibjpegResult {
  int width = 0;
  int height = 0;
  int rows = 0;  // rows decoded before any error
  bool failed = false;
  std::vector<std::uint8_t> bgr;
};
LibjpegResult DecodeWithLibjpeg(const std::vector<std::uint8_t>& bytes,
                                JpegSourceInstaller install = nullptr);

// Offset of the n-th (from 0) marker 0xFF `code` in the bytes, or npos.
std::size_t FindMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t code, int n = 0);

// Rewrites the frame header's height and width.
void SetJpegSize(std::vector<std::uint8_t>& bytes, int width, int height);

// Installs a reader that hands libjpeg the first `bytes` bytes and then fails with a read error.
void SetFailingReadAfter(std::size_t bytes);
void InstallFailingSource(jpeg_decompress_struct* cinfo, const unsigned char* data,
                          unsigned long size);

}  // namespace zektrel::test
