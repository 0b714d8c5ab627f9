#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zektrel::test {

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

}  // namespace zektrel::test
