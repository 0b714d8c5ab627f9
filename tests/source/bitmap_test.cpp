/*
 * Checks how BMP and PNG pictures come out of the source loader. The pictures are made in memory,
 * as fixtures or by Qt's PNG writer, and go through test::LoadBytes to a SourcePicture, whose rows
 * are packed and compared with BGR bytes worked out beforehand. The failure tests shorten a file
 * or change the size its headers declare, then expect a SourceLoadError carrying the matching
 * PictureFault. The tests share helpers but no state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "source/source_picture.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

using test::BmpKind;

// Compares only as far as the shorter vector reaches, so callers check the sizes or dimensions
// themselves first. The bytes widen to int before the subtraction: 3 - 10 gives -7 and counts as 7
// instead of wrapping.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    largest = std::max(largest, std::abs(a[i] - b[i]));
  }
  return largest;
}

// The name becomes the end of the test's name, so it must be unique in the suite and hold only
// characters GoogleTest accepts there, such as letters and digits.
struct BmpCase {
  const char* name;
  BmpKind kind;
  bool topDown;
};

// GoogleTest finds this overload through the argument's namespace and shows the name where it
// would otherwise print the struct's raw bytes.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpReads : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpReads, PixelsComeOutAs24BitBgrTopRowFirst) {
  // The fixture's default 13 x 7 is awkward on purpose for row handling: 13 one-bit pixels end
  // inside a byte, and 13 24-bit pixels take 39 bytes, which a BMP pads to 40.
  const test::BmpFixture bmp = test::MakeBmp(GetParam().kind, GetParam().topDown);
  SourcePicture picture = test::LoadBytes(bmp.bytes, "picture.bmp");
  EXPECT_EQ(picture.Width(), 13);
  EXPECT_EQ(picture.Height(), 7);
  const RgbView view = picture.Pixels().view;
  ASSERT_EQ(view.Width(), 13);
  ASSERT_EQ(view.Height(), 7);
  const std::vector<std::uint8_t> pixels = test::PackedPixels(view);
  // A difference in length has to end the test here, because LargestDifference would pass over the
  // bytes one side lacks.
  ASSERT_EQ(pixels.size(), bmp.bgr.size());
  if (bmp.tolerance == 0) {
    EXPECT_EQ(pixels, bmp.bgr);
  } else {
    EXPECT_LE(LargestDifference(pixels, bmp.bgr), bmp.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpReads,
                         testing::Values(BmpCase{"Bits1", BmpKind::Bits1, false},
                                         BmpCase{"Bits4", BmpKind::Bits4, false},
                                         BmpCase{"Bits8", BmpKind::Bits8, false},
                                         BmpCase{"Bits16", BmpKind::Bits16, false},
                                         BmpCase{"Bits16Masks565", BmpKind::Bits16Masks565, false},
                                         BmpCase{"Bits24", BmpKind::Bits24, false},
                                         BmpCase{"Bits32", BmpKind::Bits32, false},
                                         BmpCase{"Bits32V5Alpha", BmpKind::Bits32V5Alpha, false},
                                         BmpCase{"Bits1TopDown", BmpKind::Bits1, true},
                                         BmpCase{"Bits4TopDown", BmpKind::Bits4, true},
                                         BmpCase{"Bits8TopDown", BmpKind::Bits8, true},
                                         BmpCase{"Bits16TopDown", BmpKind::Bits16, true},
                                         BmpCase{"Bits24TopDown", BmpKind::Bits24, true},
                                         BmpCase{"Bits32TopDown", BmpKind::Bits32, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpSource, PixelDataCutShortIsALoadError) {
  struct Case {
    BmpKind kind;
    bool topDown;
    std::size_t cut;
  };
  // BMP rows are padded to four bytes, so one byte off a 24-bit or 8-bit picture costs only
  // padding and must still be refused. Four bytes off the 32-bit one cost a whole pixel. The last
  // case removes 234 of 7 x 40 = 280 bytes, leaving one row and six bytes.
  for (const Case& c : {Case{BmpKind::Bits24, false, 1}, Case{BmpKind::Bits24, true, 1},
                        Case{BmpKind::Bits8, false, 1}, Case{BmpKind::Bits1, true, 1},
                        Case{BmpKind::Bits16, false, 2}, Case{BmpKind::Bits32V5Alpha, false, 4},
                        Case{BmpKind::Bits24, false, 13 * 3 * 6}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.topDown ? " top-down" : "") +
                 " cut " + std::to_string(c.cut));
    std::vector<std::uint8_t> bytes = test::MakeBmp(c.kind, c.topDown).bytes;
    bytes.resize(bytes.size() - c.cut);
    // A load that succeeds records a failure without leaving the loop, so the remaining cases
    // still run.
    try {
      test::LoadBytes(bytes, "cut.bmp");
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.fault(), PictureFault::Damaged) << e.what();
    }
  }
}

TEST(BmpSource, DeclaredSizeIsCheckedBeforeQtReadsAnything) {
  // The three sizes fall to three successive checks. 16384 x 16385 is 268,451,840 pixels, over the
  // plain limit; 16384 x 16384 passes that but exceeds what 54 bytes could hold; 1000 x 800 =
  // 800,000 is under 884,736, so only the absent pixel data stops it.
  struct Case {
    int width;
    int height;
    const char* reason;
    PictureFault fault;
  };
  // 54 bytes of headers could hold 884,736 pixels by the bound on what a file can hold.
  for (const Case& c :
       {Case{16384, 16385, "too large", PictureFault::TooLarge},
        Case{16384, 16384, "too large for its file size", PictureFault::TooLargeForFile},
        Case{1000, 800, "cut short", PictureFault::Damaged}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    try {
      test::LoadBytes(test::BmpHeadersOnly(c.width, c.height), "big.bmp");
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      // "too large" is also the beginning of "too large for its file size", so the text alone
      // can't tell the first two cases apart; the fault below does.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(e.fault(), c.fault);
    }
  }
}

TEST(BmpSource, ThePixelsAreReadInPlaceEveryTime) {
  SourcePicture picture =
      test::LoadBytes(test::MakeBmp(BmpKind::Bits24, false).bytes, "picture.bmp");
  // Equal row addresses show that a second call to Pixels() serves the same memory instead of
  // decoding into a new buffer.
  const std::uint8_t* first = picture.Pixels().view.Row(0);
  EXPECT_EQ(picture.Pixels().view.Row(0), first);
}

// QBuffer writes straight into the byte array, which therefore has to outlive it. A failed save is
// recorded but does not stop the caller.
std::vector<std::uint8_t> PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return {bytes.begin(), bytes.end()};
}

struct PngCase {
  const char* name;
  QImage::Format format;  // what the PNG is written from
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngReads : public testing::TestWithParam<PngCase> {};

// Builds a picture whose alpha runs through five levels along x + y, works out what each colour
// becomes over white, and then writes it in the format under test. Formats without alpha drop it
// in the conversion, so their expected bytes are taken from the converted image.
TEST_P(PngReads, TransparentPixelsLieOverWhite) {
  const int alphas[] = {0, 64, 128, 200, 255};
  QImage image(13, 7, QImage::Format_ARGB32);
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) {
      const int b = x * 19 % 256, g = y * 37 % 256, r = (x * y * 7 + 50) % 256;
      const int a = alphas[(x + y) % 5];
      image.setPixel(x, y, qRgba(r, g, b, a));
      for (int c : {b, g, r}) {
        // Adding 127 before dividing by 255 rounds to the nearest value. At (1, 0), blue 19 with
        // alpha 64 gives 1216 + 255 * 191 = 49,921, then 50,048 / 255 = 196.
        expected.push_back(static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255));
      }
    }
  }
  const QImage written = image.convertToFormat(GetParam().format);
  const bool opaque = !written.hasAlphaChannel();
  if (opaque) {  // nothing to lay over white: the colours as written
    expected.clear();
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 13; ++x) {
        const QRgb p = written.pixel(x, y);
        expected.insert(expected.end(),
                        {static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                         static_cast<std::uint8_t>(qRed(p))});
      }
    }
  }
  SourcePicture picture = test::LoadBytes(PngBytes(written), "picture.png");
  const RgbView view = picture.Pixels().view;
  ASSERT_EQ(view.Width(), 13);
  ASSERT_EQ(view.Height(), 7);
  // Opaque pictures must match exactly, while blended ones may differ by one, since the reader may
  // round the blend differently.
  EXPECT_LE(LargestDifference(test::PackedPixels(view), expected), opaque ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, PngReads,
                         testing::Values(PngCase{"Rgb", QImage::Format_RGB888},
                                         PngCase{"Gray", QImage::Format_Grayscale8},
                                         PngCase{"Alpha", QImage::Format_ARGB32},
                                         PngCase{"Alpha16", QImage::Format_RGBA64}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from a real 1 x 1 PNG and rewrites its header to declare 20000 x 20000, so that the size
// is the only thing wrong with the header.
TEST(PngSource, DeclaredSizeIsCheckedBeforeQtAllocates) {
  QImage image(1, 1, QImage::Format_RGB888);
  image.fill(Qt::white);
  std::vector<std::uint8_t> bytes = PngBytes(image);
  // IHDR follows the 8-byte signature: length, type, width, height, ..., then its CRC.
  for (int i = 0; i < 4; ++i) {
    // Big-endian, highest byte first: 20000 is 0x4E20, stored as 00 00 4E 20.
    bytes[16 + i] = static_cast<std::uint8_t>(20000 >> (24 - 8 * i));
    bytes[20 + i] = static_cast<std::uint8_t>(20000 >> (24 - 8 * i));
  }
  // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
  // offset 12, which puts the checksum itself at 29. Left stale, it could get the file refused for
  // a reason other than its size.
  const uLong crc = crc32(0, bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  try {
    test::LoadBytes(bytes, "big.png");
    ADD_FAILURE() << "loaded";
  } catch (const SourceLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    EXPECT_EQ(e.fault(), PictureFault::TooLarge) << e.what();
  }
}

}  // namespace
}  // namespace zektrel
