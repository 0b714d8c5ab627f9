#pragma once

#include <cstdint>
#include <string>

namespace zektrel {

// What the header of a BMP or PNG file declares, checked before Qt reads the file.
struct BitmapHeader {
  int width = 0;  // 0 x 0: left for the reader to judge
  int height = 0;
  std::int64_t bytes = 0;  // the memory Qt's bitmap and its 24-bit copy take
  std::string warning;     // something the reader will get round, or empty
};

}  // namespace zektrel
