#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zektrel {

// The picture formats a source may be, one row each: everything the loader, the window, zkt,
// the desktop entry and the fuzzers know of a format is read from here, so a new format is its
// decoder (source/source_decoder.h) and one row.

struct SourceDecoder;
// The decoders the rows point at, each defined in its format's own file.
extern const SourceDecoder kJpegDecoder;  // jpeg_picture.cpp
extern const SourceDecoder kBmpDecoder;   // bmp_header.cpp
extern const SourceDecoder kPngDecoder;   // png_header.cpp
extern const SourceDecoder kGifDecoder;   // gif_header.cpp
extern const SourceDecoder kTiffDecoder;  // tiff_header.cpp
extern const SourceDecoder kWebpDecoder;  // webp_decoder.cpp
extern const SourceDecoder kHeifDecoder;  // heif_image.cpp
extern const SourceDecoder kAvifDecoder;  // heif_image.cpp

struct SourceFormat {
  std::string_view name;        // in reasons and texts ("damaged PNG (…)")
  std::string_view extensions;  // lower case with the dot, by spaces; matched in any case
  std::string_view mimeType;    // the desktop entry opens these
  const SourceDecoder* decoder;
};

// In the order every list of them is written, and the order signatures are tried in.
inline constexpr SourceFormat kSourceFormats[] = {
    {"JPEG", ".jpg .jpeg", "image/jpeg", &kJpegDecoder},
    {"BMP", ".bmp", "image/bmp", &kBmpDecoder},
    {"PNG", ".png", "image/png", &kPngDecoder},
    {"GIF", ".gif", "image/gif", &kGifDecoder},
    {"TIFF", ".tif .tiff", "image/tiff", &kTiffDecoder},
    {"WebP", ".webp", "image/webp", &kWebpDecoder},
    {"HEIF", ".heic .heif", "image/heif", &kHeifDecoder},
    {"AVIF", ".avif", "image/avif", &kAvifDecoder},
};

// The format a name's extension says, without regard to ASCII case; null for any other name.
// What a file is read as comes from its first bytes (SourceFormatOfBytes); this only chooses
// among formats sharing a signature, and picks the pictures of a folder.
const SourceFormat* SourceFormatOf(const std::string& path);

// The format whose signature the file's first bytes are (kSignatureBytes of them), the one
// `named` when several are; null when none is.
const SourceFormat* SourceFormatOfBytes(std::span<const std::uint8_t> head,
                                        const SourceFormat* named);

// The row called `name`; throws std::logic_error for a name without a row.
const SourceFormat& SourceFormatNamed(std::string_view name);

// Every format's extensions, in the table's order.
std::vector<std::string> SourceExtensions();

// `words` as a list: "a, b or c" with (", ", " or ").
std::string ListOf(const std::vector<std::string>& words, std::string_view between,
                   std::string_view last);

// Every extension (".jpg"), each after `before`, listed: ".jpg, .jpeg, .bmp or .png".
std::string SourceExtensionList(std::string_view before, std::string_view between,
                                std::string_view last);

// Every format's name listed: "JPEG, BMP or PNG".
std::string SourceNameList(std::string_view between, std::string_view last);

}  // namespace zektrel
