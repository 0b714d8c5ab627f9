#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/turn.h"
#include "source/bitmap_header.h"
#include "source/bmp_header.h"
#include "source/exif_orientation.h"
#include "source/png_header.h"

namespace zektrel {

// The picture formats a source may be, one row each: everything the loader, the window, zkt,
// the desktop entry and the fuzzers know of a format is read from here, so a new format is its
// loader and one row.

// How Qt reads a picture whole: a check of its header, which bounds what the picture may cost,
// and then Qt's reader with the format forced, never sniffed.
struct QtReading {
  const char* format;     // Qt's name of the format
  std::size_t headBytes;  // the first bytes of the file `check` reads
  BitmapHeader (*check)(std::span<const std::uint8_t> head, std::int64_t fileSize);
  enum class Alpha { OverWhite, Dropped } alpha;  // transparent pixels, or a fourth byte dropped
  Turn (*orientation)(int descriptor);            // its EXIF turn, from the open file; or null
};

struct SourceFormat {
  std::string_view name;        // in reasons and texts ("damaged PNG (…)")
  std::string_view extensions;  // lower case with the dot, by spaces; matched in any case
  std::string_view mimeType;    // the desktop entry opens these
  const QtReading* qt;  // null: a JPEG, its bytes kept and decoded by libjpeg when first needed
};

inline constexpr QtReading kBmpReading{"bmp", kBmpHeadBytes, &CheckBmpDeclaredSize,
                                       QtReading::Alpha::Dropped, nullptr};
inline constexpr QtReading kPngReading{"png", kPngHeadBytes, &CheckPngDeclaredSize,
                                       QtReading::Alpha::OverWhite, &PngOrientation};

// In the order every list of them is written.
inline constexpr SourceFormat kSourceFormats[] = {
    {"JPEG", ".jpg .jpeg", "image/jpeg", nullptr},
    {"BMP", ".bmp", "image/bmp", &kBmpReading},
    {"PNG", ".png", "image/png", &kPngReading},
};

// The format a file is loaded as, by its name's extension alone, without regard to ASCII case;
// null for any other name.
const SourceFormat* SourceFormatOf(const std::string& path);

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
