// zkt's framing end to end: the EXIF orientation, --rotate and --flip, --crop and --fit, each
// against a picture turned, cut or padded here and converted plainly.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datafile/zektrel_file.h"
#include "engine/convert.h"
#include "source/source_picture.h"
#include "tests/cli/fixtures.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/exif_fixtures.h"
#include "tests/support/picture_edits.h"

namespace zektrel::test {
namespace {

RgbImage Pixels(const std::string& path) {
  SourcePicture picture = LoadSource(path);
  const RgbView view = picture.Pixels().view;
  RgbImage copy(view.Width(), view.Height());
  for (int y = 0; y < view.Height(); ++y) {
    std::memcpy(copy.Row(y), view.Row(y), static_cast<std::size_t>(view.Width()) * 3);
  }
  return copy;
}

void WritePng(const std::string& path, const RgbImage& image) {
  QImage(image.Row(0), image.Width(), image.Height(), image.Width() * 3, QImage::Format_BGR888)
      .save(QString::fromStdString(path), "PNG");
}

RgbImage Half(const RgbImage& s) { return QuarterClockwise(QuarterClockwise(s)); }
RgbImage Left(const RgbImage& s) { return QuarterClockwise(Half(s)); }

std::string ZktOf(const RgbImage& picture, const ConversionSettings& settings,
                  const std::string& scratch) {
  LevelImage image;
  DitherGenerator dither;
  ConvertImage(picture.View(), settings, image, dither);
  WriteZektrel(scratch, image, std::nullopt);
  return ReadBytes(scratch);
}

std::string Convert(const std::string& picture, const std::string& out,
                    std::vector<std::string> flags = {}) {
  std::vector<std::string> args = {"convert", picture, "-f", "-o", out};
  args.insert(args.end(), flags.begin(), flags.end());
  const ZktRun run = RunZktBinary(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? ReadBytes(out) : std::string();
}

struct OrientationCase {
  int value;
  std::function<RgbImage(const RgbImage&)> upright;
};

const OrientationCase kOrientations[] = {
    {1, [](const RgbImage& s) { return MirrorLeftRight(MirrorLeftRight(s)); }},
    {2, MirrorLeftRight},
    {3, Half},
    {4, [](const RgbImage& s) { return MirrorLeftRight(Half(s)); }},
    {5, [](const RgbImage& s) { return MirrorLeftRight(QuarterClockwise(s)); }},
    {6, QuarterClockwise},
    {7, [](const RgbImage& s) { return MirrorLeftRight(Left(s)); }},
    {8, Left},
};

// A photo whose file says how it was held converts upright: exactly the stored pixels turned
// the way the tag says, streamed from the decoder. --no-auto-orient keeps the stored pixels.
TEST(ZktFraming, OrientationTagStandsThePhotoUpright) {
  TempFolder folder;
  const std::string plain = folder / "plain.jpg";
  WriteJpeg(plain, 203, 150);
  const std::string plainPng = folder / "plain.png";
  WritePicture(plainPng, 150, 203);
  const RgbImage stored = Pixels(plain);
  const RgbImage storedPng = Pixels(plainPng);
  const std::string untagged = Convert(plain, folder / "untagged.zkt");
  const std::string untaggedPng = Convert(plainPng, folder / "untagged-png.zkt");
  for (const OrientationCase& c : kOrientations) {
    SCOPED_TRACE(c.value);
    const std::string tagged = folder / ("tagged" + std::to_string(c.value) + ".jpg");
    WriteBytes(tagged, TaggedJpeg(ReadBytes(plain), c.value));
    ASSERT_EQ(Pixels(tagged).Width(), stored.Width());  // the tag leaves the scan alone
    EXPECT_EQ(Convert(tagged, folder / "tagged.zkt"),
              ZktOf(c.upright(stored), {}, folder / "expected.zkt"));
    EXPECT_EQ(Convert(tagged, folder / "kept.zkt", {"--no-auto-orient"}), untagged);

    const std::string taggedPng = folder / ("tagged" + std::to_string(c.value) + ".png");
    WriteBytes(taggedPng, TaggedPng(ReadBytes(plainPng), c.value));
    EXPECT_EQ(Convert(taggedPng, folder / "tagged.zkt"),
              ZktOf(c.upright(storedPng), {}, folder / "expected.zkt"));
    EXPECT_EQ(Convert(taggedPng, folder / "kept.zkt", {"--no-auto-orient"}), untaggedPng);
  }
}

// The Exif block is found wherever it stands among the segments before the scan, as other tools
// write it when they re-save a photo.
TEST(ZktFraming, OrientationIsFoundWhereverTheExifSegmentStands) {
  TempFolder folder;
  const std::string plain = folder / "plain.jpg";
  WriteJpeg(plain, 203, 150);
  const std::string jpeg = ReadBytes(plain);
  const std::string exif = JpegSegment(0xE1, ExifBlock(6));
  const std::string comment = JpegSegment(0xFE, "a comment");
  const std::string icc = JpegSegment(0xE2, std::string("ICC_PROFILE\0\1\1", 14) + "profile");
  const std::string xmp =
      JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>");
  ASSERT_EQ(static_cast<unsigned char>(jpeg[3]), 0xE0) << "the fixture starts with APP0";
  const struct {
    const char* order;
    std::string file;
  } cases[] = {
      {"APP1 first", WithSegmentsAfter(jpeg, 0xD8, exif)},
      {"APP0 COM APP1", WithSegmentsAfter(jpeg, 0xE0, comment + exif)},
      {"APP2 before APP1", WithSegmentsAfter(jpeg, 0xE0, icc + exif)},
      {"XMP before EXIF", WithSegmentsAfter(jpeg, 0xE0, xmp + exif)},
      {"DQT before APP1", WithSegmentsAfter(jpeg, 0xDB, exif)},
  };
  const std::string expected = ZktOf(QuarterClockwise(Pixels(plain)), {}, folder / "expected.zkt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    const std::string tagged = folder / "tagged.jpg";
    WriteBytes(tagged, c.file);
    EXPECT_EQ(Convert(tagged, folder / "tagged.zkt"), expected);
  }
}

// --rotate and --flip, after the orientation, give the bytes of the turned picture's file.
TEST(ZktFraming, RotateAndFlipEqualTheTurnedPicture) {
  TempFolder folder;
  const std::string photo = folder / "photo.png";
  WritePicture(photo, 203, 150, 2);
  const RgbImage stored = Pixels(photo);
  const struct {
    std::vector<std::string> flags;
    RgbImage turned;
  } table[] = {
      {{"--rotate", "90"}, QuarterClockwise(stored)},
      {{"--rotate", "180"}, Half(stored)},
      {{"--rotate", "270"}, Left(stored)},
      {{"--flip", "h"}, MirrorLeftRight(stored)},
      {{"--flip", "v"}, MirrorLeftRight(Half(stored))},
      {{"--flip", "h", "--rotate", "90"},
       MirrorLeftRight(QuarterClockwise(stored))},  // the turn comes first
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.flags[1]);
    WritePng(folder / "turned.png", c.turned);
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.end(), {"-l", "dither", "-b", "137"});
    EXPECT_EQ(Convert(photo, folder / "photo.zkt", flags),
              Convert(folder / "turned.png", folder / "turned.zkt", {"-l", "dither", "-b", "137"}));
  }
}

// --crop X,Y,W gives the bytes of exactly that part cut out on its own.
TEST(ZktFraming, CropEqualsTheCutOutPart) {
  TempFolder folder;
  const std::string photo = folder / "photo.png";
  WritePicture(photo, 331, 240, 3);
  const RgbImage stored = Pixels(photo);
  const struct {
    int x, y, width;
    std::string brightness;
  } table[] = {
      {0, 0, 128, "100"},      // the smallest window
      {203, 152, 128, "137"},  // the smallest, at its last place
      {17, 31, 251, "137"},    // odd places and size
      {0, 0, 331, "62"},       // the widest: the whole width, 228 of the 240 rows
  };
  for (const auto& c : table) {
    const std::string crop =
        std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.width);
    SCOPED_TRACE(crop);
    const int height = c.width == 128 ? 88 : 11 * c.width / 16 + 1;
    WritePng(folder / "part.png", Cut(stored, c.x, c.y, c.width, height));
    EXPECT_EQ(Convert(photo, folder / "photo.zkt", {"--crop", crop, "-b", c.brightness}),
              Convert(folder / "part.png", folder / "part.zkt", {"-b", c.brightness}));
  }
}

// A window outside one of the pictures is the command line's mistake for that picture: its
// line names the allowed ranges, the others are converted, and the status is 2.
TEST(ZktFraming, CropOutsideAPictureNamesTheRanges) {
  TempFolder folder;
  WritePicture(folder / "large.png", 400, 300);
  WritePicture(folder / "small.png", 200, 150);
  const ZktRun run = RunZktBinary(
      {"convert", folder / "large.png", folder / "small.png", "--crop", "100,50,250", "-q"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "zkt: " + folder / "small.png" +
                         ": --crop 100,50,250: W must be 128 to 200 for a 200 × 150 picture\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "large.zkt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "small.zkt"));
}

// A picture smaller than the screen is refused, saying --fit converts it; with --fit it is
// enlarged twice on the pad, or kept at its size.
TEST(ZktFraming, FitConvertsAPictureSmallerThanTheScreen) {
  TempFolder folder;
  const std::string tiny = folder / "tiny.png";
  WritePicture(tiny, 40, 30, 4);
  const ZktRun refused = RunZktBinary({"convert", tiny});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "zkt: " + tiny + ": smaller than 128 × 88 (--fit converts it)\n");

  const RgbImage stored = Pixels(tiny);
  for (const int factor : {2, 1}) {
    SCOPED_TRACE(factor);
    const int left = (128 - 40 * factor) / 2, top = (88 - 30 * factor) / 2;
    const RgbImage screen = OnPad(stored, 128, 88, left, top, factor, 0);
    std::vector<std::string> flags = {"--fit", "--pad", "black"};
    if (factor == 1) flags.push_back("--no-enlarge");
    EXPECT_EQ(Convert(tiny, folder / "tiny.zkt", flags),
              ZktOf(screen, {}, folder / "expected.zkt"));
  }
}

}  // namespace
}  // namespace zektrel::test
