// The known attacks on the picture readers, straight through LoadSource and the pixels: each is
// refused with a reason that names it, before anything the size of its claim is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/source_picture.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/scratch.h"
#include "tests/source/bmp_fixtures.h"

namespace zektrel {
namespace {

// The two refusals arrive differently: LoadSource throws a SourceLoadError, while a failed decode
// throws nothing and leaves its text in the error of the returned pixels.
enum class Refused { AtLoad, AtDecode };

struct AttackCase {
  const char* name;
  // A function, not a finished file, so each attack is built only when its own test runs.
  test::BadFile (*make)();
  Refused refused;
  // Searched for inside the message, so rewording an error in the readers means changing it here
  // too.
  const char* reason;  // part of the error's text
};

// googletest finds this by argument type, so it must stay in the namespace of AttackCase; without
// it a failure would print the struct's raw bytes.
void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }

class KnownAttack : public testing::TestWithParam<AttackCase> {};

TEST_P(KnownAttack, IsRefusedWithItsReason) {
  const AttackCase& c = GetParam();
  const test::BadFile file = c.make();
  const test::Scratch scratch;
  const std::string path = scratch.Write(file.name, file.bytes);
  if (c.refused == Refused::AtLoad) {
    // Only SourceLoadError counts as a refusal. Another exception type leaves the test body, and
    // googletest reports it as a failure.
    try {
      LoadSource(path);
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    return;
  }
  // These files must get through loading: an exception here fails the test, because the damage is
  // meant to surface only in Pixels.
  SourcePicture picture = LoadSource(path);
  const SourcePixels pixels = picture.Pixels();
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(pixels.error.has_value()) << "decoded";
  EXPECT_NE(pixels.error->find(c.reason), std::string::npos) << *pixels.error;
  // Every scan is read before the first row, so nothing of the picture is left.
  EXPECT_EQ(pixels.view.Height(), 0);
  // Read after Pixels: the failed decode also takes the size away from the picture itself.
  EXPECT_EQ(picture.Width(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KnownAttack,
    testing::Values(
        AttackCase{"JpegHugeSizeTinyData", test::JpegHugeSizeTinyData, Refused::AtLoad,
                   "too large for its file size"},
        AttackCase{"JpegThousandsOfScans", test::JpegThousandsOfScans, Refused::AtDecode,
                   "too many passes over the picture (more than 500 scans)"},
        AttackCase{"JpegCorruptHuffmanTable", test::JpegCorruptHuffmanTable, Refused::AtDecode,
                   "Huffman"},
        AttackCase{"JpegCorruptHuffmanTableLater", test::JpegCorruptHuffmanTableLater,
                   Refused::AtDecode, "Huffman"},
        AttackCase{"BmpHugeSizeTinyData", test::BmpHugeSizeTinyData, Refused::AtLoad,
                   "too large for its file size"},
        AttackCase{"BmpRleHugeSizeTinyData", test::BmpRleHugeSizeTinyData, Refused::AtLoad,
                   "too large for its file size"},
        AttackCase{"BmpPaletteTooLarge", test::BmpPaletteTooLarge, Refused::AtLoad,
                   "70,000 colours declared for 8-bit pixels"},
        AttackCase{"BmpOffsetPastTheEnd", test::BmpOffsetPastTheEnd, Refused::AtLoad, "cut short"},
        AttackCase{"PngHugeSizeTinyData", test::PngHugeSizeTinyData, Refused::AtLoad,
                   "damaged PNG (16,384 × 16,384 pixels of 64 bits need"}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies 3 * width bytes from each row in turn, so the result can be compared with the fixture's
// bgr bytes whatever lies between rows in memory. A view without rows gives an empty vector.
std::vector<std::uint8_t> Pixels(const RgbView& view) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < view.Height(); ++y) {
    pixels.insert(pixels.end(), view.Row(y), view.Row(y) + 3 * view.Width());
  }
  return pixels;
}

TEST(KnownAttack, ColoursPastAShortPaletteAreBlack) {
  const test::Scratch scratch;
  SourcePicture picture = LoadSource(scratch.Write("p.bmp", test::BmpPaletteTooSmall().bytes));
  const std::vector<std::uint8_t> shown = Pixels(picture.Pixels().view);
  // The same fixture with its palette count untouched, so it holds the colour each pixel would
  // have had.
  const std::vector<std::uint8_t> written = test::MakeBmp(test::BmpKind::Bits8, false, 136, 96).bgr;
  // Must stop the test on a mismatch, since the loop indexes both vectors with one counter.
  ASSERT_EQ(shown.size(), written.size());
  int kept = 0;
  for (std::size_t i = 0; i < shown.size(); i += 3) {
    const bool same = std::equal(&shown[i], &shown[i] + 3, &written[i]);
    kept += same;
    if (!same) {
      ASSERT_TRUE(shown[i] == 0 && shown[i + 1] == 0 && shown[i + 2] == 0) << i / 3;
    }
  }
  // The pixels cycle through all 256 indices, two of which are still in the table.
  EXPECT_GT(kept, 0);
  // Two indices in 256 over 13,056 pixels is about 102 kept, far below the limit of 6,528; a
  // reader that ignored the declared count would keep them all.
  EXPECT_LT(kept, 136 * 96 / 2);
}

// The fixture sets the pixel offset to 0, yet the picture must equal that of the unaltered file.
TEST(KnownAttack, AnOffsetIntoTheHeadersReadsThePixelsAfterThem) {
  const test::Scratch scratch;
  SourcePicture picture = LoadSource(scratch.Write("o.bmp", test::BmpOffsetIntoTheHeader().bytes));
  EXPECT_EQ(Pixels(picture.Pixels().view),
            test::MakeBmp(test::BmpKind::Bits24, false, 136, 96).bgr);
}

TEST(KnownAttack, ScansUpToTheCapStillDecode) {
  // The same kind of file with fewer scans than the cap is an ordinary progressive picture.
  const test::Scratch scratch;
  // This script has 3 * 64 * 2 = 384 scans, under the cap of 500; the refused one has 3 * 64 * 11
  // = 2,112. A refusal would leave a view of height 0, so the size is enough to show that it
  // decoded.
  SourcePicture picture = LoadSource(scratch.Write("few.jpg", test::JpegFewScans()));
  const RgbView view = picture.Pixels().view;
  EXPECT_EQ(view.Width(), 136);
  EXPECT_EQ(view.Height(), 96);
}

}  // namespace
}  // namespace zektrel
