#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zektrel::test {

// Photo-like pictures of the formats read by their own libraries, made by those libraries (a
// smooth gradient with a fine texture, so that no encoder makes them tiny), for tests that need
// pictures of any size.

enum class WebpKind { Lossy, LossyAlpha, Lossless, Animated };
std::vector<std::uint8_t> EncodeWebp(WebpKind kind, int width, int height);

enum class TiffKind {
  Rgb8,
  Gray8,
  Palette8,
  Cmyk8,
  Rgba8,
  Rgb16,
  Gray16,
  Cmyk16,
  Rgba16,
  Tiles16,
  Planes16
};
std::vector<std::uint8_t> EncodeTiff(TiffKind kind, int width, int height);

// 256 colours, one of them transparent.
std::vector<std::uint8_t> EncodeGif(int width, int height);

// HEVC of `depth` bits (8 or 10), with an alpha plane or none.
std::vector<std::uint8_t> EncodeHeif(int depth, bool alpha, int width, int height);

struct AvifPicture {
  int width = 40;
  int height = 24;
  int depth = 8;  // 8, 10 or 12
  bool alpha = false;
  int angle = -1;    // a rotation box, quarters anticlockwise; -1: none
  int mode = -1;     // a mirror box (0: top and bottom exchanged, 1: left and right); -1: none
  std::string exif;  // an EXIF block beside them, which libavif is not asked to read
};

// The picture encoded by libavif (4:2:0, its fastest speed): a pattern no turn leaves alike,
// alpha rising across it.
std::vector<std::uint8_t> EncodeAvif(const AvifPicture& picture);

// Bombs: a picture's header made to declare a huge size, the file left small.
// Every ispe box (the image's size) of a HEIF or AVIF file declares 16,000 x 16,000 pixels.
std::vector<std::uint8_t> HugeIspe(std::vector<std::uint8_t> bytes);
// The first IFD's width and length of a little-endian TIFF declare 16,000 x 16,000 pixels.
std::vector<std::uint8_t> HugeTiff(std::vector<std::uint8_t> bytes);
// A lossless WebP's VP8L header declares 16,383 x 16,383 pixels; the file ends soon after.
std::vector<std::uint8_t> HugeWebp(std::vector<std::uint8_t> bytes);
// A GIF's logical screen of 16,000 x 16,000 pixels, in a file of 200 bytes.
std::vector<std::uint8_t> HugeGif(std::vector<std::uint8_t> bytes);

}  // namespace zektrel::test
