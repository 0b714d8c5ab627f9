#pragma once

#include <cstdint>
#include <vector>

namespace zektrel::test {

enum class BmpKind { Bits1, Bits4, Bits8, Bits16, Bits16Masks565, Bits24, Bits32, Bits32V5Alpha };

// A BMP written field by field, with the BGR pixels (top row first) it shows. 16-bit channels
// are widened by the reader's own rule, so they match only within `tolerance`.
struct BmpFixture {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> bgr;
  int tolerance = 0;
};

BmpFixture MakeBmp(BmpKind kind, bool topDown, int width = 13, int height = 7);

// Only the headers of an uncompressed 24-bit BMP declaring width x height: no pixel data.
std::vector<std::uint8_t> BmpHeadersOnly(int width, int height);

}  // namespace zektrel::test
