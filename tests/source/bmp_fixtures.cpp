/*
 * Builds BMP files byte by byte together with the pixels a correct reader should show. A layout
 * chosen from the kind fixes the header size, compression and palette, and from these follow the
 * row stride and the offset of the pixel data. Headers, masks and palette are appended in file
 * order, then one loop fills the stored rows and the expected BGR pixels side by side. Fixed
 * formulas give the colours, so the same arguments yield the same file.
 */
#include "tests/source/bmp_fixtures.h"

#include <array>
#include <cstddef>

namespace zektrel::test {
namespace {

// Appends the low 16 bits, least significant byte first, and drops anything above them: 0x1234
// becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A paletteSize of 0 means the pixels hold colours directly, not palette indexes. Compression 3
// says that channel masks describe the pixel, 0 that the default layout applies.
struct Layout {
  int bits;
  std::uint32_t infoSize;
  std::uint32_t compression;
  int paletteSize;
};

Layout LayoutOf(BmpKind kind) {
  switch (kind) {
    case BmpKind::Bits1:
      return {1, 40, 0, 2};
    case BmpKind::Bits4:
      return {4, 40, 0, 16};
    case BmpKind::Bits8:
      return {8, 40, 0, 256};
    case BmpKind::Bits16:
      return {16, 40, 0, 0};
    case BmpKind::Bits16Masks565:
      return {16, 40, 3, 0};
    case BmpKind::Bits24:
      return {24, 40, 0, 0};
    case BmpKind::Bits32:
      return {32, 40, 0, 0};
    case BmpKind::Bits32V5Alpha:
      return {32, 124, 3, 0};
  }
  return {};
}

// Red is 255 - i, so all 256 entries differ and a wrongly read index shows up as a wrong colour.
std::array<std::uint8_t, 3> PaletteColour(int i) {  // B, G, R
  return {static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(i * 91 % 256),
          static_cast<std::uint8_t>(255 - i)};
}

std::array<std::uint8_t, 3> TrueColour(int x, int y) {  // B, G, R
  return {static_cast<std::uint8_t>(x * 19 % 256), static_cast<std::uint8_t>(y * 37 % 256),
          static_cast<std::uint8_t>((x * y * 7 + 50) % 256)};
}

// Scales 0..maximum to 0..255, rounded to nearest: Widen(1, 31) is 270 / 31 = 8 and Widen(31, 31)
// is 255.
std::uint8_t Widen(int value, int maximum) {
  return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
}

// Writes 14 + 40 bytes whatever infoSize says; for the 124-byte header the caller must append the
// other 84 at once.
void FileAndInfoHeaders(std::vector<std::uint8_t>& out, const Layout& layout, int width, int height,
                        bool topDown, std::uint32_t dataOffset, std::uint32_t fileSize) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, layout.infoSize);
  Put32(out, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top first; 7 becomes 0xFFFFFFF9.
  Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<std::uint32_t>(layout.bits));
  Put32(out, layout.compression);
  Put32(out, 0);     // image size: may be 0 when uncompressed
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(layout.paletteSize));
  Put32(out, 0);
}

}  // namespace

BmpFixture MakeBmp(BmpKind kind, bool topDown, int width, int height) {
  const Layout layout = LayoutOf(kind);
  // Rows are padded to whole 4-byte units: 13 pixels take 4 bytes at 1 bit and 40 at 24 bits.
  const std::size_t stride = static_cast<std::size_t>((width * layout.bits + 31) / 32 * 4);
  const bool masks565 = kind == BmpKind::Bits16Masks565;
  // The 565 masks follow the 40-byte header and add 12 bytes, giving 66. The V5 masks lie inside
  // its 124 bytes, so nothing is added there and the offset is 138.
  const std::uint32_t dataOffset = 14 + layout.infoSize + (masks565 ? 12 : 0) +
                                   static_cast<std::uint32_t>(layout.paletteSize) * 4;

  BmpFixture fixture;
  // A reader that only shifts 5 bits up turns 31 into 248 where Widen gives 255, a difference of
  // 7.
  fixture.tolerance = layout.bits == 16 ? 8 : 0;
  std::vector<std::uint8_t>& out = fixture.bytes;
  FileAndInfoHeaders(out, layout, width, height, topDown, dataOffset,
                     dataOffset + static_cast<std::uint32_t>(stride * height));
  if (kind == BmpKind::Bits32V5Alpha) {
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
      Put32(out, mask);
    }
    Put32(out, 0x73524742);                         // 'sRGB'
    for (int i = 0; i < 9 + 3; ++i) Put32(out, 0);  // endpoints, gammas
    Put32(out, 4);                                  // rendering intent
    for (int i = 0; i < 3; ++i) Put32(out, 0);      // profile offset, size, reserved
  }
  if (masks565) {
    for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put32(out, mask);
  }
  for (int i = 0; i < layout.paletteSize; ++i) {
    const auto c = PaletteColour(i);
    out.insert(out.end(), {c[0], c[1], c[2], 0});
  }

  fixture.bgr.resize(static_cast<std::size_t>(width) * height * 3);
  // Starts at zero because palette indexes are OR-ed into shared bytes and row padding is never
  // written.
  std::vector<std::uint8_t> rows(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the top row last, so with 7 rows y = 0 goes to stored row 6. The
    // expected pixels stay top first either way.
    std::uint8_t* row = &rows[(topDown ? y : height - 1 - y) * stride];
    std::uint8_t* shown = &fixture.bgr[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      std::array<std::uint8_t, 3> colour{};
      if (layout.paletteSize > 0) {
        const int index = (x * 3 + y * 5) % layout.paletteSize;
        const int perByte = 8 / layout.bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - layout.bits * (x % perByte + 1);
        row[x / perByte] |= static_cast<std::uint8_t>(index << shift);
        colour = PaletteColour(index);
      } else if (layout.bits == 16) {
        const int r = (x * 5 + y) % 32;
        const int b = (x * y) % 32;
        std::uint32_t value;
        if (masks565) {
          const int g = (y * 9 + x * 2) % 64;
          value = r << 11 | g << 5 | b;
          colour = {Widen(b, 31), Widen(g, 63), Widen(r, 31)};
        } else {
          const int g = (y * 9 + x) % 32;
          value = r << 10 | g << 5 | b;
          colour = {Widen(b, 31), Widen(g, 31), Widen(r, 31)};
        }
        row[2 * x] = static_cast<std::uint8_t>(value);
        row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
      } else {
        colour = TrueColour(x, y);
        const int bytes = layout.bits / 8;
        row[bytes * x] = colour[0];
        row[bytes * x + 1] = colour[1];
        row[bytes * x + 2] = colour[2];
        // The fourth byte (padding, or alpha under the V5 mask) must not reach the picture.
        if (bytes == 4) row[4 * x + 3] = static_cast<std::uint8_t>(x * 20 % 256);
      }
      shown[3 * x] = colour[0];
      shown[3 * x + 1] = colour[1];
      shown[3 * x + 2] = colour[2];
    }
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return fixture;
}

std::vector<std::uint8_t> BmpHeadersOnly(int width, int height) {
  std::vector<std::uint8_t> out;
  // The file size field counts pixels that are not there: 1000 x 800 declares 2,400,000 bytes of
  // data after 54 bytes of headers.
  const std::uint32_t declared =
      static_cast<std::uint32_t>((width * 24 + 31) / 32 * 4) * static_cast<std::uint32_t>(height);
  FileAndInfoHeaders(out, LayoutOf(BmpKind::Bits24), width, height, false, 54, 54 + declared);
  return out;
}

}  // namespace zektrel::test
