// The window and the bands against the whole decode, over the kinds of file where leaving rows
// and columns out is meant to be exact. A libjpeg that reconstructs a skipped, cropped or
// restarted picture differently fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "engine/turn.h"
#include "source/jpeg_bands.h"
#include "source/jpeg_decoder.h"
#include "source/libjpeg.h"
#include "source/row_stream.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

enum class Sampling { S444, S422, S420, S440, Gray, FlatGray };
enum class Coding { Baseline, Progressive, TruncatedProgressive, Restarts };

struct FileCase {
  Sampling sampling;
  Coding coding;
};

std::string Name(const FileCase& c) {
  static const char* const kSampling[] = {"444", "422", "420", "440", "Gray", "FlatGray"};
  static const char* const kCoding[] = {"Baseline", "Progressive", "TruncatedProgressive",
                                        "Restarts"};
  return std::string(kSampling[static_cast<int>(c.sampling)]) + kCoding[static_cast<int>(c.coding)];
}

std::vector<std::uint8_t> Encode(const FileCase& c, int width, int height) {
  const bool gray = c.sampling == Sampling::Gray || c.sampling == Sampling::FlatGray;
  std::vector<std::uint8_t> samples =
      test::TestCard(gray ? test::JpegKind::Gray : test::JpegKind::Baseline420, width, height);
  if (c.sampling == Sampling::FlatGray) std::fill(samples.begin(), samples.end(), 101);
  std::vector<std::uint8_t> bytes =
      test::EncodeJpegAs(width, height, gray ? 1 : 3, samples, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, 90, TRUE);
        static const int kFactors[][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        if (!gray) {
          cinfo.comp_info[0].h_samp_factor = kFactors[static_cast<int>(c.sampling)][0];
          cinfo.comp_info[0].v_samp_factor = kFactors[static_cast<int>(c.sampling)][1];
        }
        if (c.coding == Coding::Progressive || c.coding == Coding::TruncatedProgressive) {
          jpeg_simple_progression(&cinfo);
        }
        if (c.coding == Coding::Restarts) cinfo.restart_in_rows = 1;
      });
  // Cut in the middle of the fourth scan's data: the later scans' coefficients are missing, so
  // block smoothing is at work.
  if (c.coding == Coding::TruncatedProgressive) {
    const std::size_t scan = test::FindMarker(bytes, 0xDA, 3);
    const std::size_t data = scan + 2 + (bytes.at(scan + 2) << 8 | bytes.at(scan + 3));
    std::size_t end = data;
    while (!(bytes.at(end) == 0xFF && bytes.at(end + 1) != 0)) ++end;
    bytes.resize(data + (end - data) / 2);
  }
  return bytes;
}

// Every row handed over, in its place in a bitmap of the whole picture.
class Canvas final : public JpegRowTarget {
 public:
  Canvas(int width, int height)
      : width_(width), pixels_(static_cast<std::size_t>(width) * height * 3, 0) {}
  bool Start(int, int) noexcept override { return true; }
  std::uint8_t* Row(int y) noexcept override { return &pixels_[Offset(0, y)]; }
  bool RowDone(int) noexcept override { return true; }

  // The rectangle's pixels, row after row.
  std::vector<std::uint8_t> Cut(const SourceRect& r) const {
    std::vector<std::uint8_t> cut;
    for (int y = r.y; y < r.y + r.height; ++y) {
      cut.insert(cut.end(), pixels_.begin() + Offset(r.x, y),
                 pixels_.begin() + Offset(r.x + r.width, y));
    }
    return cut;
  }

 private:
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * width_ + x) * 3; }
  int width_;
  std::vector<std::uint8_t> pixels_;
};

Canvas WholeDecode(const std::vector<std::uint8_t>& bytes, int width, int height) {
  Canvas canvas(width, height);
  JpegMessages messages;
  const JpegOutcome outcome = DecodeJpegRows(bytes, messages, canvas);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.rows, height);
  return canvas;
}

std::vector<SourceRect> Windows(int width, int height) {
  std::vector<SourceRect> windows;
  for (const Anchor anchor : {Anchor::Center, Anchor::TopLeft, Anchor::BottomRight}) {
    ConversionSettings settings;
    settings.anchor = anchor;
    GrayAverages averages;
    windows.push_back(Reduction(width, height, settings, averages).Window());
  }
  // A few crops of any size and place, some at an edge, one on iMCU boundaries.
  windows.push_back({37, 21, 101, 57});
  windows.push_back({48, 16, 64, 33});
  windows.push_back({1, 3, 16, 40});
  windows.push_back({width - 9, height - 30, 9, 30});
  return windows;
}

// Rows split as the decoders would split them, or in equal bands.
std::vector<JpegBand> Bands(const JpegLayout& layout, const SourceRect& r, int count,
                            Canvas& canvas) {
  std::vector<int> starts{r.y};
  for (const int split : JpegBandSplits(layout, r, count)) starts.push_back(split);
  starts.push_back(r.y + r.height);
  std::vector<JpegBand> bands;
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    EXPECT_LT(starts[b], starts[b + 1]);
    bands.push_back({starts[b], starts[b + 1], &canvas});
  }
  return bands;
}

class JpegWindow : public testing::TestWithParam<FileCase> {};

TEST_P(JpegWindow, GivesTheWholeDecodesPixels) {
  const FileCase c = GetParam();
  // A landscape's window moves along the columns, a portrait's along the rows; odd sizes leave
  // partial iMCUs at the right and bottom.
  for (const auto& [width, height] : {std::pair{403, 150}, std::pair{150, 407}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::vector<std::uint8_t> bytes = Encode(c, width, height);
    const Canvas whole = WholeDecode(bytes, width, height);
    const JpegLayout layout = ReadJpegLayout(bytes);
    const bool colour = c.sampling != Sampling::Gray && c.sampling != Sampling::FlatGray;
    EXPECT_EQ(layout.splittable,
              colour && (c.coding == Coding::Baseline || c.coding == Coding::Restarts));
    EXPECT_EQ(layout.restartRows > 0, colour && c.coding == Coding::Restarts);

    for (const SourceRect& r : Windows(width, height)) {
      SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                   " x " + std::to_string(r.height));
      const std::vector<std::uint8_t> expected = whole.Cut(r);
      {
        Canvas canvas(width, height);
        JpegMessages messages;
        JpegRegion region;
        region.firstRow = r.y;
        region.endRow = r.y + r.height;
        region.firstColumn = r.x;
        region.columns = r.width;
        const JpegOutcome outcome = DecodeJpegRows(bytes, messages, canvas, region);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.rows, r.y + r.height);
        EXPECT_EQ(canvas.Cut(r), expected) << "the window alone";
      }
      for (const int count : {1, 2, 3, 8}) {
        Canvas canvas(width, height);
        JpegMessages messages;
        const JpegOutcome outcome =
            DecodeJpegBands(bytes, layout, messages, Bands(layout, r, count, canvas), r.x, r.width);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(canvas.Cut(r), expected) << count << " bands";
      }
    }
    // The whole picture in bands, as the window's open decodes it.
    const SourceRect all{0, 0, width, height};
    for (const int count : {2, 3, 8}) {
      Canvas canvas(width, height);
      JpegMessages messages;
      DecodeJpegBands(bytes, layout, messages, Bands(layout, all, count, canvas), 0, 0);
      EXPECT_EQ(canvas.Cut(all), whole.Cut(all)) << count << " bands";
    }
  }
}

// zkt's conversion, reconstructing the window only, on one core and on two, is the conversion
// of the whole decode for every anchor.
TEST_P(JpegWindow, ConvertsAsTheWholeDecode) {
  const FileCase c = GetParam();
  for (const auto& [width, height] : {std::pair{403, 150}, std::pair{150, 407}}) {
    const std::vector<std::uint8_t> bytes = Encode(c, width, height);
    SourcePicture decoded = test::LoadBytes(bytes, "whole.jpg");
    const RgbView pixels = decoded.Pixels().view;
    for (const Anchor anchor : {Anchor::Center, Anchor::TopLeft, Anchor::BottomRight}) {
      for (const int cores : {1, 2}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", anchor " +
                     std::to_string(static_cast<int>(anchor)) + ", cores " + std::to_string(cores));
        ConversionSettings settings;
        settings.anchor = anchor;
        settings.levelMethod = LevelMethod::Dither;
        LevelImage expected, streamed;
        DitherGenerator expectedDither, streamedDither;
        ConvertImage(pixels, settings, expected, expectedDither);
        SourcePicture picture = test::LoadBytes(bytes, "window.jpg");
        PictureRows rows(picture, {cores, cores});
        ConvertRows(width, height, settings, streamed, streamedDither, rows);
        EXPECT_EQ(streamed, expected);
      }
    }
  }
}

std::vector<FileCase> AllCases() {
  std::vector<FileCase> cases;
  for (const Sampling s : {Sampling::S444, Sampling::S422, Sampling::S420, Sampling::S440,
                           Sampling::Gray, Sampling::FlatGray}) {
    for (const Coding c :
         {Coding::Baseline, Coding::Progressive, Coding::TruncatedProgressive, Coding::Restarts}) {
      cases.push_back({s, c});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, JpegWindow, testing::ValuesIn(AllCases()),
                         [](const auto& info) { return Name(info.param); });

// A photo large enough for zkt to split among several decoders, with and without restart
// markers: split on eight cores, its conversion is the whole decode's.
TEST(JpegWindowParts, ASplitConversionIsTheWholeDecodes) {
  for (const Coding coding : {Coding::Baseline, Coding::Restarts}) {
    for (const auto& [width, height] : {std::pair{2400, 1500}, std::pair{1600, 2400}}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      const std::vector<std::uint8_t> bytes = Encode({Sampling::S420, coding}, width, height);
      SourcePicture decoded = test::LoadBytes(bytes, "whole.jpg");
      const RgbView pixels = decoded.Pixels().view;
      ConversionSettings settings;
      settings.brightness = 130;
      LevelImage expected, streamed;
      DitherGenerator expectedDither, streamedDither;
      ConvertImage(pixels, settings, expected, expectedDither);
      SourcePicture picture = test::LoadBytes(bytes, "parts.jpg");
      PictureRows rows(picture, {8, 8});
      GrayAverages probe;
      ASSERT_GT(rows.Splits(Reduction(width, height, settings, probe).Window()).size(), 1u);
      ConvertRows(width, height, settings, streamed, streamedDither, rows);
      EXPECT_EQ(streamed, expected);
    }
  }
}

// A framed conversion reads the stored pixels it needs and no others: a crop is reconstructed
// alone (in parts where the file splits), a turned, mirrored or fitted picture from whole stored
// rows; every one is the framing of the whole decode.
TEST(JpegWindowParts, AFramedConversionIsTheWholeDecodes) {
  for (const Coding coding : {Coding::Baseline, Coding::Restarts}) {
    const int width = 1600, height = 1200;
    const std::vector<std::uint8_t> bytes = Encode({Sampling::S420, coding}, width, height);
    SourcePicture decoded = test::LoadBytes(bytes, "whole.jpg");
    const RgbView pixels = decoded.Pixels().view;
    struct Case {
      const char* name;
      Framing framing;
    };
    Framing crop;
    crop.crop = Crop{301, 517, 640};
    Framing turnedCrop = crop;
    turnedCrop.turn = kTurnRight;
    Framing mirrored;
    mirrored.turn = kMirrorLeftRight;
    Framing half;
    half.turn = kTurnHalf;
    Framing fit;
    fit.fit = true;
    fit.pad = 40;
    for (const Case& c : {Case{"crop", crop}, Case{"turned crop", turnedCrop},
                          Case{"mirrored", mirrored}, Case{"half turn", half}, Case{"fit", fit}}) {
      for (const int cores : {1, 2, 8}) {
        SCOPED_TRACE(std::string(c.name) + ", cores " + std::to_string(cores) +
                     (coding == Coding::Restarts ? ", restarts" : ""));
        ConversionSettings settings;
        settings.levelMethod = LevelMethod::Dither;
        LevelImage expected, streamed;
        DitherGenerator expectedDither, streamedDither;
        ConvertFramedImage(pixels, c.framing, settings, expected, expectedDither);
        SourcePicture picture = test::LoadBytes(bytes, "framed.jpg");
        PictureRows rows(picture, {cores, cores});
        ConvertFramedRows(width, height, c.framing, settings, streamed, streamedDither, rows);
        EXPECT_EQ(streamed, expected);
      }
    }
  }
}

// The window's open in bands: its progress counts every band's rows, and a stop ends every band
// early with the rows not reached white, as one decoder stopped leaves them.
TEST(JpegWindowParts, ABandedOpenReportsProgressAndStops) {
  for (const Coding coding : {Coding::Baseline, Coding::Restarts}) {
    SCOPED_TRACE(coding == Coding::Restarts ? "restarts" : "baseline");
    const int width = 2400, height = 1500;
    const std::vector<std::uint8_t> bytes = Encode({Sampling::S420, coding}, width, height);
    JpegMessages messages;
    const JpegBitmap whole = DecodeJpeg(bytes, messages);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const auto row = [stride](const JpegBitmap& b, int y) {
      return std::vector<std::uint8_t>(b.pixels.get() + y * stride,
                                       b.pixels.get() + (y + 1) * stride);
    };

    DecodeProgress followed;
    const JpegBitmap open = DecodeJpegOnCores(bytes, messages, {8, 8}, &followed);
    EXPECT_EQ(followed.height, height);
    EXPECT_EQ(followed.rows, height);
    ASSERT_EQ(open.height, height);
    for (int y = 0; y < height; ++y) ASSERT_EQ(row(open, y), row(whole, y)) << "row " << y;

    DecodeProgress stopped;
    stopped.stop = true;
    const JpegBitmap givenUp = DecodeJpegOnCores(bytes, messages, {8, 8}, &stopped);
    ASSERT_GT(stopped.rows, 1) << "not decoded in bands";
    EXPECT_LT(stopped.rows, height / 10);
    ASSERT_EQ(givenUp.height, height);
    const std::vector<std::uint8_t> white(stride, 255);
    int whiteRows = 0;
    for (int y = 0; y < height; ++y) {
      const std::vector<std::uint8_t> r = row(givenUp, y);
      if (r == white) {
        ++whiteRows;
      } else {
        ASSERT_EQ(r, row(whole, y)) << "row " << y;
      }
    }
    EXPECT_EQ(whiteRows, height - stopped.rows);
  }
}

}  // namespace
}  // namespace zektrel
