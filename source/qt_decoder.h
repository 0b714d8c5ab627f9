#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/turn.h"
#include "source/bitmap_header.h"
#include "source/source_bitmap.h"
#include "source/source_decoder.h"

namespace zektrel {

// How Qt reads a picture whole: a check of its header, which bounds what the picture may cost,
// and then Qt's reader with the format forced, never sniffed.
struct QtReading {
  const char* format;  // Qt's name of the format
  BitmapHeader (*check)(const SourceFile& file);
  enum class Alpha { OverWhite, Dropped } alpha;  // transparent pixels, or a fourth byte dropped
  Turn (*orientation)(int descriptor);            // its EXIF turn, from the open file; or null
};

// Reads the open file `descriptor` from its start as `reading` says, the format forced; the file
// stays open. Throws SourceLoadError: a module or a plugin of Qt's that is not there is
// Unreadable, saying so. `name` is the format's in reasons.
SourceBitmap ReadQtBitmap(int descriptor, const QtReading& reading, std::string_view name);

SourceEstimate EstimateWithQt(const SourceFile& file, const QtReading& reading);
std::unique_ptr<SourcePicture::Impl> LoadWithQt(const SourceFile& file, const SourceFormat& format,
                                                const QtReading& reading);

// The decoder of a format Qt reads as `reading` says.
template <const QtReading& reading>
constexpr SourceDecoder QtDecoder(bool (*recognises)(std::span<const std::uint8_t> head)) {
  return {recognises,
          [](const SourceFile& file, const SourceFormat&) { return EstimateWithQt(file, reading); },
          [](const SourceFile& file, const SourceFormat& format, CoreShare) {
            return LoadWithQt(file, format, reading);
          },
          true};
}

}  // namespace zektrel
