// Every source format against the reference decode of its own command-line decoder
// (fixtures/make_fixtures.sh): a small picture of each converts to the bytes the lossless PNG of
// that decode converts to; each format under another format's name; bombs and files cut short.
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datafile/zektrel_format.h"
#include "engine/convert.h"
#include "engine/dither.h"
#include "source/source_formats.h"
#include "source/source_picture.h"
#include "tests/source/exif_fixtures.h"
#include "tests/source/format_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = ZEKTREL_SOURCE_FIXTURES;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The .zkt bytes of the picture stood upright, with the default settings.
std::string Converted(SourcePicture& picture) {
  const SourcePixels pixels = picture.Pixels();
  EXPECT_FALSE(pixels.error) << *pixels.error;
  const RgbImage upright = TurnImage(pixels.view, picture.Orientation());
  LevelImage output;
  DitherGenerator dither;
  ConvertImage(upright.View(), ConversionSettings(), output, dither);
  return EncodeZektrel(output, std::nullopt);
}

std::vector<fs::path> Fixtures() {
  std::vector<fs::path> fixtures;
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".sh" && !path.string().ends_with(".ref.png")) {
      fixtures.push_back(path);
    }
  }
  std::sort(fixtures.begin(), fixtures.end());
  return fixtures;
}

class EveryFormat : public testing::TestWithParam<fs::path> {};

TEST_P(EveryFormat, ConvertsAsItsReferenceDecode) {
  const fs::path& fixture = GetParam();
  fs::path reference = fixture;
  reference.replace_extension(".ref.png");
  SourcePicture picture = LoadSource(fixture);
  SourcePicture expected = LoadSource(reference);
  EXPECT_EQ(picture.Warning(), "");
  ASSERT_EQ(picture.Width(), expected.Width());
  ASSERT_EQ(picture.Height(), expected.Height());
  EXPECT_EQ(test::PackedPixels(picture.Pixels().view), test::PackedPixels(expected.Pixels().view));
  EXPECT_EQ(Converted(picture), Converted(expected));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryFormat, testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return info.param.stem().string(); });

// Under the name of another format, the picture is still read by its content, with one warning.
TEST_P(EveryFormat, UnderAnotherNameConvertsWithAWarning) {
  const fs::path& fixture = GetParam();
  const bool jpegName = fixture.extension() != ".jpg";
  const std::string path = test::TempPath(fixture.stem().string() + (jpegName ? ".jpg" : ".png"));
  fs::copy_file(fixture, path, fs::copy_options::overwrite_existing);
  SourcePicture renamed = LoadSource(path);
  SourcePicture named = LoadSource(fixture);
  EXPECT_EQ(test::PackedPixels(renamed.Pixels().view), test::PackedPixels(named.Pixels().view));
  EXPECT_EQ(renamed.Warning(), "read as " + std::string(SourceFormatOf(fixture)->name) +
                                   " by its content, though its name ends in " +
                                   (jpegName ? ".jpg" : ".png"));
}

// A 40 x 24 HEIC of a picture no turn leaves alike, its rotation and mirror boxes written for
// the EXIF orientation `boxes` (1: none), and an EXIF block of orientation `exif` (0: none).
std::string WriteHeic(const std::string& name, int boxes, int exif) {
  heif_context* context = heif_context_alloc();
  heif_image* image = nullptr;
  heif_image_create(40, 24, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, 40, 24, 8);
  int stride = 0;
  std::uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = rows + y * stride + 3 * x;
      p[0] = static_cast<std::uint8_t>(x < 10 && y < 6 ? 250 : 6 * x);
      p[1] = static_cast<std::uint8_t>(10 * y);
      p[2] = static_cast<std::uint8_t>(x > 30 ? 200 : 20);
    }
  }
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->image_orientation = static_cast<heif_orientation>(boxes);
  heif_image_handle* handle = nullptr;
  EXPECT_EQ(heif_context_encode_image(context, image, encoder, options, &handle).code,
            heif_error_Ok);
  if (exif != 0) {
    const std::string block = test::ExifBlock(exif);
    heif_context_add_exif_metadata(context, handle, block.data(), static_cast<int>(block.size()));
  }
  const std::string path = test::TempPath(name);
  EXPECT_EQ(heif_context_write_to_file(context, path.c_str()).code, heif_error_Ok);
  heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  heif_encoder_release(encoder);
  heif_image_release(image);
  heif_context_free(context);
  return path;
}

// Orientation value - 1: the turn that stands a picture so tagged upright.
const Turn kUpright[8] = {
    kUnturned,  kMirrorLeftRight,   kTurnHalf, kMirrorTopBottom, {true, false, false},
    kTurnRight, {true, true, true}, kTurnLeft};

// libheif applies the rotation and mirror boxes, so the pixels come upright; an EXIF orientation
// beside them is the same fact said twice, and is not applied again.
TEST(Heif, RotationAndMirrorBoxesStandThePictureUpright) {
  SourcePicture plain = LoadSource(WriteHeic("plain.heic", 1, 0));
  const RgbView stored = plain.Pixels().view;
  for (int value = 1; value <= 8; ++value) {
    SCOPED_TRACE(value);
    SourcePicture boxed = LoadSource(WriteHeic("boxed.heic", value, value));
    EXPECT_EQ(boxed.Orientation(), kUnturned);
    const RgbImage upright = TurnImage(stored, kUpright[value - 1]);
    EXPECT_EQ(test::PackedPixels(boxed.Pixels().view), test::PackedPixels(upright.View()));
  }
}

// Without boxes, the EXIF orientation stands it upright, as it does a JPEG.
TEST(Heif, WithoutBoxesTheExifOrientationIsItsTurn) {
  for (int value = 1; value <= 8; ++value) {
    SCOPED_TRACE(value);
    SourcePicture tagged = LoadSource(WriteHeic("tagged.heic", 1, value));
    EXPECT_EQ(tagged.Orientation(), kUpright[value - 1]);
    EXPECT_EQ(tagged.Width(), 40);
  }
}

// A 40 x 24 AVIF with the rotation and mirror boxes `boxes` and an EXIF block of orientation
// `exif` (0: none).
std::string WriteAvif(const std::string& name, test::AvifPicture boxes, int exif) {
  if (exif != 0) boxes.exif = test::ExifBlock(exif);
  const std::string path = test::TempPath(name);
  test::WriteFile(path, test::EncodeAvif(boxes));
  return path;
}

// Each EXIF orientation said as the rotation (quarters anticlockwise) then the mirror
// (0: top and bottom exchanged, 1: left and right) of an AVIF's boxes; -1 for no box.
struct AvifBoxes {
  int angle;
  int mode;
};
const AvifBoxes kAvifBoxes[8] = {{-1, -1}, {-1, 1}, {2, -1}, {-1, 0},
                                 {1, 0},   {3, -1}, {1, 1},  {1, -1}};

test::AvifPicture WithBoxes(AvifBoxes boxes) {
  test::AvifPicture picture;
  picture.angle = boxes.angle;
  picture.mode = boxes.mode;
  return picture;
}

// The rotation and mirror boxes turn the pixels as they come, like a HEIF's; an EXIF orientation
// beside them is the same fact said twice, and is not applied again.
TEST(Avif, RotationAndMirrorBoxesStandThePictureUpright) {
  SourcePicture plain = LoadSource(WriteAvif("plain.avif", {}, 0));
  const RgbView stored = plain.Pixels().view;
  for (int value = 1; value <= 8; ++value) {
    SCOPED_TRACE(value);
    SourcePicture boxed =
        LoadSource(WriteAvif("boxed.avif", WithBoxes(kAvifBoxes[value - 1]), value));
    EXPECT_EQ(boxed.Orientation(), kUnturned);
    const RgbImage upright = TurnImage(stored, kUpright[value - 1]);
    EXPECT_EQ(test::PackedPixels(boxed.Pixels().view), test::PackedPixels(upright.View()));
  }
}

// Without boxes, the EXIF orientation stands it upright, as it does a JPEG.
TEST(Avif, WithoutBoxesTheExifOrientationIsItsTurn) {
  for (int value = 1; value <= 8; ++value) {
    SCOPED_TRACE(value);
    SourcePicture tagged = LoadSource(WriteAvif("tagged.avif", {}, value));
    EXPECT_EQ(tagged.Orientation(), kUpright[value - 1]);
    EXPECT_EQ(tagged.Width(), 40);
  }
}

// Converted on several cores in strips of rows, a 4:2:0 picture's rows are those of its
// conversion on one: each strip reads the chroma rows beyond it.
TEST(Avif, OnSeveralCoresConvertsAsOnOne) {
  test::AvifPicture tall;
  tall.width = 48;
  tall.height = 300;
  const std::string path = test::TempPath("tall.avif");
  test::WriteFile(path, test::EncodeAvif(tall));
  SourcePicture one = LoadSource(path, CoreShare{1, 1});
  SourcePicture several = LoadSource(path, CoreShare{4, 4});
  EXPECT_EQ(test::PackedPixels(several.Pixels().view), test::PackedPixels(one.Pixels().view));
}

// The 32-bit field of `bytes` at `at`, in the byte order the file says.
// The first half of the file after its header turned to 0xFF bytes: the strips or tiles there no
// longer inflate, while the directory at the end still reads.
std::vector<std::uint8_t> ScrambledData(std::vector<std::uint8_t> bytes) {
  std::fill(bytes.begin() + 16, bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2),
            0xFF);
  return bytes;
}

std::vector<std::uint8_t> FirstHalf(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

struct BadCase {
  const char* name;
  const char* fixture;
  std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t>);
  const char* reason;  // the start of it
  bool warns = false;  // loads, with this warning
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFile : public testing::TestWithParam<BadCase> {};

// A bomb is refused from its header alone, before any pixel is allocated; a file cut short says so.
TEST_P(BadFile, IsRefusedWithItsReason) {
  const BadCase& c = GetParam();
  const fs::path fixture = kFixtures / c.fixture;
  const std::string path = test::TempPath(std::string(c.name) + fixture.extension().string());
  test::WriteFile(path, c.make(ReadBytes(fixture)));
  try {
    SourcePicture picture = LoadSource(path);
    EXPECT_TRUE(c.warns) << "loaded";
    EXPECT_EQ(picture.Warning(), c.reason);
  } catch (const SourceLoadError& e) {
    EXPECT_FALSE(c.warns) << e.reason();
    EXPECT_TRUE(e.reason().starts_with(c.reason)) << e.reason();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BadFile,
    testing::Values(
        BadCase{"HeifBomb", "heif.heic", test::HugeIspe, "picture too large for its file size"},
        BadCase{"AvifBomb", "avif_lossless.avif", test::HugeIspe,
                "picture too large for its file size"},
        BadCase{"WebpBomb", "webp_lossless_alpha.webp", test::HugeWebp,
                "picture too large for its file size"},
        BadCase{"GifBomb", "gif_animated.gif", test::HugeGif,
                "picture too large for its file size"},
        BadCase{"TiffBomb", "tiff_rgb8.tif", test::HugeTiff, "picture too large for its file size"},
        BadCase{"Tiff16BitBomb", "tiff_rgb16.tif", test::HugeTiff,
                "picture too large for its file size"},
        BadCase{"HeifCutShort", "heif.heic", FirstHalf, "damaged HEIF ("},
        BadCase{"AvifCutShort", "avif_lossless.avif", FirstHalf, "damaged AVIF ("},
        BadCase{"WebpCutShort", "webp_lossy.webp", FirstHalf, "damaged WebP (cut short)"},
        BadCase{"GifCutShort", "gif_animated.gif", FirstHalf,
                "cut short: the GIF has no end, what is missing is white", true},
        BadCase{"TiffCutShort", "tiff_rgb8.tif", FirstHalf, "damaged TIFF ("},
        BadCase{"Tiff16BitStripsScrambled", "tiff_rgb16.tif", ScrambledData,
                "damaged TIFF (Decoding error at scanline 0)"},
        BadCase{"Tiff16BitTilesScrambled", "tiff_rgb16_tiles.tif", ScrambledData,
                "damaged TIFF (Decoding error at scanline 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zektrel
