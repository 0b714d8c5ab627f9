#pragma once

#include <cstdint>
#include <optional>

#include "source/picture_faults.h"

namespace zektrel {

// What Qt's reader and its conversions take beside the bitmaps, whatever the picture's size:
// the library's row buffers, the conversion threads' own.
inline constexpr std::int64_t kReaderWorkBytes = std::int64_t{4} << 20;

// What the header of a BMP or PNG file declares, checked before Qt reads the file.
struct BitmapHeader {
  int width = 0;  // 0 x 0: left for the reader to judge
  int height = 0;
  std::int64_t bytes = 0;                // the memory Qt's bitmaps and its work take
  std::optional<PictureReason> warning;  // something the reader will get round
};

}  // namespace zektrel
