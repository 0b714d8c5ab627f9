/*
 * Checks the JPEG path of the source loader mostly by comparison: a test card is encoded in
 * memory, loaded as a picture, and its packed pixels must equal, byte for byte, those of a plain
 * libjpeg decode of the same bytes. Four-component files are held to ink arithmetic within a small
 * tolerance instead. The failure tests damage the encoded bytes (cut, resized header, spoilt scan
 * header) or make the reader fail. They pin down when a fault shows: at loading for the header and
 * the declared size, and only once Pixels() is called for the scan data.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "source/jpeg_decoder.h"
#include "source/source_picture.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

using test::JpegKind;

// The same kind goes to both calls, so the card has as many samples a pixel as the encoder reads.
std::vector<std::uint8_t> Card(JpegKind kind, int width, int height) {
  return test::EncodeJpeg(kind, width, height, test::TestCard(kind, width, height));
}

struct DecodeCase {
  const char* name;
  JpegKind kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class JpegDecodes : public testing::TestWithParam<DecodeCase> {};

// 47 x 33 is a multiple of neither 8 nor 16, so the blocks at the right and bottom edges are
// partly filled and their cropping is compared too.
TEST_P(JpegDecodes, PixelsAreLibjpegsWithTheSameSettings) {
  const std::vector<std::uint8_t> bytes = Card(GetParam().kind, 47, 33);
  SourcePicture picture = test::LoadBytes(bytes, "picture.jpg");
  EXPECT_EQ(picture.Width(), 47);
  EXPECT_EQ(picture.Height(), 33);

  const test::LibjpegResult expected = test::DecodeWithLibjpeg(bytes);
  ASSERT_FALSE(expected.failed);
  const RgbView view = picture.Pixels().view;
  ASSERT_EQ(view.Width(), 47);
  ASSERT_EQ(view.Height(), 33);
  EXPECT_EQ(test::PackedPixels(view), expected.bgr);
  EXPECT_EQ(picture.Warning(), "");
}

// The four-component kinds are left out because DecodeWithLibjpeg handles colour and gray only;
// FourComponentJpeg covers them.
INSTANTIATE_TEST_SUITE_P(Kinds, JpegDecodes,
                         testing::Values(DecodeCase{"Baseline420", JpegKind::Baseline420},
                                         DecodeCase{"Baseline444", JpegKind::Baseline444},
                                         DecodeCase{"Progressive", JpegKind::Progressive},
                                         DecodeCase{"Gray", JpegKind::Gray}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegSource, GrayGoesThroughThe236LevelQuantizer) {
  // A ramp of all 256 grays cannot come back whole through 236 levels.
  std::vector<std::uint8_t> ramp(256 * 8);
  // Each of the 8 rows runs from 0 to 255, so the picture is one row of 8 x 8 blocks holding every
  // gray.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i % 256);
  SourcePicture picture =
      test::LoadBytes(test::EncodeJpeg(JpegKind::Gray, 256, 8, ramp), "picture.jpg");
  const RgbView view = picture.Pixels().view;
  std::array<bool, 256> seen{};
  int distinct = 0;
  for (int y = 0; y < view.Height(); ++y) {
    for (int x = 0; x < view.Width(); ++x) {
      const std::uint8_t* p = view.Row(y) + 3 * x;
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
      if (!seen[p[0]]) ++distinct;
      seen[p[0]] = true;
    }
  }
  // The lower bound catches a decoder that merges far more levels than the quantizer does; the
  // exact count is left open because the encoding is lossy.
  EXPECT_GT(distinct, 200);
  EXPECT_LE(distinct, 236);
}

struct InkCase {
  const char* name;
  std::array<int, 4> ink;  // C, M, Y, K: 255 is full ink
  // Each channel is (255 - ink) * (255 - K) / 255. For Mixed, red is 191 * 223 / 255 = 167 and
  // green 127 * 223 / 255 = 111. Merely subtracting both inks would give 159 and 95, well outside
  // the tolerance of 3.
  std::array<int, 3> bgr;
};

void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

// Test names must be unique within a suite, and each ink is run with three kinds, so the kind is
// put before the ink's name.
std::string InkName(const testing::TestParamInfo<std::tuple<JpegKind, InkCase>>& info) {
  return test::JpegKindName(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

class FourComponentJpeg : public testing::TestWithParam<std::tuple<JpegKind, InkCase>> {};

TEST_P(FourComponentJpeg, InkBecomesTheLightItLeaves) {
  const auto& [kind, ink] = GetParam();
  // Adobe's writers store 255 - ink; a file without their marker stores the ink itself.
  const bool inverted = kind != JpegKind::Cmyk;
  std::vector<std::uint8_t> samples;
  for (int i = 0; i < 16 * 16; ++i) {
    for (int v : ink.ink) samples.push_back(static_cast<std::uint8_t>(inverted ? 255 - v : v));
  }
  SourcePicture picture = test::LoadBytes(test::EncodeJpeg(kind, 16, 16, samples), "picture.jpg");
  const RgbView view = picture.Pixels().view;
  ASSERT_EQ(view.Width(), 16);
  ASSERT_EQ(view.Height(), 16);
  // The picture is one flat colour, so columns and rows 0, 5, 10 and 15 are enough to touch all
  // four of its 8 x 8 blocks.
  for (int y = 0; y < 16; y += 5) {
    for (int x = 0; x < 16; x += 5) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(view.Row(y)[3 * x + c], ink.bgr[c], 3) << x << "," << y << " channel " << c;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inks, FourComponentJpeg,
    testing::Combine(testing::Values(JpegKind::Cmyk, JpegKind::AdobeCmyk, JpegKind::Ycck),
                     testing::Values(InkCase{"None", {0, 0, 0, 0}, {255, 255, 255}},
                                     InkCase{"Red", {0, 255, 255, 0}, {0, 0, 255}},
                                     InkCase{"Cyan", {255, 0, 0, 0}, {255, 255, 0}},
                                     InkCase{"HalfBlack", {0, 0, 0, 128}, {127, 127, 127}},
                                     InkCase{"Mixed", {64, 128, 0, 32}, {223, 111, 167}},
                                     InkCase{"Black", {0, 0, 0, 255}, {0, 0, 0}})),
    InkName);

// No bytes at all is not a load error, unlike a header that breaks off: both loading and Pixels()
// must succeed, with a size of 0 x 0.
TEST(JpegSource, AnEmptyFileIsAPictureOfNoPixels) {
  SourcePicture picture = test::LoadBytes({}, "picture.jpg");
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
  RgbView view;
  EXPECT_NO_THROW(view = picture.Pixels().view);
  EXPECT_EQ(view.Width(), 0);
  EXPECT_EQ(view.Height(), 0);
}

TEST(JpegSource, AFileCutInItsScanDataDecodesWithAWarningOnly) {
  // Cut in the one scan of a baseline file, and in a late scan of a progressive one, where block
  // smoothing fills in the coefficients that never arrived.
  for (JpegKind kind : {JpegKind::Baseline420, JpegKind::Progressive}) {
    SCOPED_TRACE(test::JpegKindName(kind));
    const std::vector<std::uint8_t> whole = Card(kind, 96, 64);
    // Scans are counted from 0, so 5 picks the sixth scan of the progressive file.
    const std::size_t scan = test::FindMarker(whole, 0xDA, kind == JpegKind::Progressive ? 5 : 0);
    ASSERT_NE(scan, std::string::npos);
    // The 40 bytes must reach past the scan header into coded data. A baseline scan of three
    // components has a 14-byte header with its marker, which leaves 26 bytes of data.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + scan + 40);

    SourcePicture picture = test::LoadBytes(cut, "picture.jpg");
    EXPECT_EQ(picture.Warning(), "");  // the header is whole
    RgbView view;
    ASSERT_NO_THROW(view = picture.Pixels().view);
    // The warning comes from decoding, so it can only be checked after Pixels().
    EXPECT_NE(picture.Warning(), "");
    const test::LibjpegResult expected = test::DecodeWithLibjpeg(cut);
    ASSERT_FALSE(expected.failed);
    EXPECT_EQ(test::PackedPixels(view), expected.bgr);
  }
}

TEST(JpegSource, AFileCutInItsHeaderIsALoadError) {
  const std::vector<std::uint8_t> whole = Card(JpegKind::Baseline420, 47, 33);
  const std::size_t tables = test::FindMarker(whole, 0xC4);
  ASSERT_NE(tables, std::string::npos);
  // Ten bytes hold the marker, the length, the table's class byte and 5 of its 16 code counts, so
  // the cut falls inside the Huffman table, before any scan.
  EXPECT_THROW(test::LoadBytes({whole.begin(), whole.begin() + tables + 10}, "picture.jpg"),
               SourceLoadError);
}

TEST(JpegSource, DeclaredSizeIsBoundedBeforeAnythingIsAllocated) {
  struct Case {
    int width;
    int height;
    std::size_t fileBytes;  // padded after the end of the picture; 0: as encoded
    const char* refusal;    // nullptr: loads
    PictureFault fault = PictureFault::TooLarge;
  };
  // The file's budget: 192 bytes for each of its bytes, enough for the bitmap, the decoders' 2 kB
  // a column and the 1 MB of the file they read at a time (the file is not held):
  // (16,384 x 16,384 x 3 + 16,384 x 2,048 + 2^20) / 192.
  constexpr std::size_t kEnough = 4374528;
  constexpr const char* kOverBudget = "too large for its file size";
  for (const Case& c :
       {Case{16384, 16384, kEnough, nullptr},
        Case{16384, 16384, kEnough - 1, kOverBudget, PictureFault::TooLargeForFile},
        Case{16384, 16384, 0, kOverBudget, PictureFault::TooLargeForFile},
        Case{16385, 16384, 1 << 20, "too large"}, Case{65500, 65500, 1 << 20, "too large"}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                 std::to_string(c.fileBytes));
    std::vector<std::uint8_t> bytes = Card(JpegKind::Baseline420, 47, 33);
    test::SetJpegSize(bytes, c.width, c.height);
    if (c.fileBytes != 0) bytes.resize(c.fileBytes, 0);
    if (c.refusal == nullptr) {
      SourcePicture picture =
          test::LoadBytes(bytes, "picture.jpg");  // nothing decoded yet, so nothing allocated
      EXPECT_EQ(picture.Width(), c.width);
      EXPECT_EQ(picture.Height(), c.height);
    } else {
      try {
        test::LoadBytes(bytes, "picture.jpg");
        ADD_FAILURE() << "loaded";
      } catch (const SourceLoadError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        // "too large" is also part of the over-budget message, so only the fault tells the two
        // refusals apart.
        EXPECT_EQ(e.fault(), c.fault);
      }
    }
  }
}

TEST(JpegSource, AnErrorInALaterScanLeavesNoPixelsAndIsReportedWithThem) {
  std::vector<std::uint8_t> bytes = Card(JpegKind::Progressive, 47, 33);
  const std::size_t scan = test::FindMarker(bytes, 0xDA, 2);
  ASSERT_NE(scan, std::string::npos);
  // After the marker and length (4 bytes) come the component count, at scan + 4, and two bytes for
  // each component; Ss and Se follow. With one component, Ss is at scan + 7.
  const std::size_t spectral = scan + 5 + 2 * bytes[scan + 4];
  bytes[spectral] = 63;  // Ss > Se: libjpeg refuses the scan
  bytes[spectral + 1] = 1;

  SourcePicture picture = test::LoadBytes(bytes, "picture.jpg");
  EXPECT_EQ(picture.Width(), 47);
  // The error is returned with the pixels, not thrown. The size was 47 x 33 until this call and is
  // 0 x 0 after it, so the order of the checks matters.
  const SourcePixels pixels = picture.Pixels();
  EXPECT_TRUE(pixels.error.has_value());
  const RgbView view = pixels.view;
  EXPECT_EQ(view.Width(), 0);
  EXPECT_EQ(view.Height(), 0);
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
}

TEST(JpegDecoder, AnErrorMidwayKeepsTheDecodedRowsAndWhiteBelow) {
  for (JpegKind kind : {JpegKind::Baseline420, JpegKind::Gray}) {
    SCOPED_TRACE(test::JpegKindName(kind));
    const std::vector<std::uint8_t> bytes = Card(kind, 64, 160);
    const std::size_t scan = test::FindMarker(bytes, 0xDA);
    // Halfway between the scan's marker and the end of the file, so that some rows decode and
    // others do not. The limit is set once and serves both decodes below.
    test::SetFailingReadAfter((scan + bytes.size()) / 2);

    const test::LibjpegResult expected = test::DecodeWithLibjpeg(bytes, test::InstallFailingSource);
    ASSERT_TRUE(expected.failed);
    // Without rows on both sides of the failure, the checks of the last decoded row and the first
    // white one would index outside the picture or prove nothing.
    ASSERT_GT(expected.rows, 0);
    ASSERT_LT(expected.rows, 160);

    JpegMessages messages;
    const JpegBitmap bitmap = DecodeJpeg(bytes, messages, test::InstallFailingSource);
    EXPECT_NE(bitmap.error, "");
    ASSERT_EQ(bitmap.width, 64);
    ASSERT_EQ(bitmap.height, 160);
    // The copy takes the rows as packed, 64 * 3 = 192 bytes each with no padding, as expected.bgr
    // is laid out.
    const std::vector<std::uint8_t> pixels(bitmap.pixels.get(), bitmap.pixels.get() + 64 * 160 * 3);
    EXPECT_EQ(pixels, expected.bgr);
    EXPECT_NE(pixels[(expected.rows - 1) * 64 * 3], 255);  // the card's last decoded row
    EXPECT_EQ(pixels[expected.rows * 64 * 3], 255);
  }
}

}  // namespace
}  // namespace zektrel
