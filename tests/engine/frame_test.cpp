#include "engine/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/convert.h"
#include "engine/extended.h"
#include "engine/extended_steps.h"
#include "engine/pad.h"
#include "engine/setting_tables.h"
#include "engine/turn.h"
#include "tests/engine/noise.h"
#include "tests/support/picture_edits.h"

namespace zektrel {
namespace {

using test::Cut;
using test::MirrorLeftRight;
using test::Noise;
using test::OnPad;
using test::QuarterClockwise;

LevelImage Plain(const RgbImage& source, const ConversionSettings& settings) {
  LevelImage output;
  DitherGenerator dither(7);
  ConvertImage(source.View(), settings, output, dither);
  return output;
}

// A fit's output as the plain conversion of the picture laid on the pad by hand, with the pad
// kept its own gray where no picture pixel shows (tested on its own below).
LevelImage Padded(LevelImage plain, const RgbImage& picture, const Framing& fit) {
  const Frame frame =
      FitFrame<ExtendedSteps<Extended>>(picture.Width(), picture.Height(), fit.pad, fit.enlarge);
  KeepPad<ExtendedSteps<Extended>>(frame, picture.Width(), picture.Height(), plain);
  return plain;
}

// A decoder that reconstructs only the columns each part asks for: the rest of every row it
// hands over is noise. With `split`, it asks for the window's rows in three parts.
class CroppingSource final : public RowSource {
 public:
  CroppingSource(const RgbImage& stored, bool split) : stored_(stored), split_(split) {}
  std::vector<int> Splits(const SourceRect& window) override {
    if (!split_ || window.height < 3) return {};
    return {window.y + window.height / 3, window.y + 2 * window.height / 3};
  }
  void Feed(std::span<const RowPart> parts) override {
    const RgbImage noise = Noise(stored_.Width(), 1, 99);
    for (const RowPart& part : parts) {
      const SourceRect& r = part.rows;
      for (int y = r.y; y < r.y + r.height; ++y) {
        RgbImage row = noise;
        std::memcpy(row.Row(0) + 3 * r.x, stored_.Row(y) + 3 * r.x,
                    3 * static_cast<std::size_t>(r.width));
        part.add(row.Row(0) + 3 * r.x);
      }
    }
  }

 private:
  const RgbImage& stored_;
  const bool split_;
};

// The framed conversion three ways: from a picture in memory, from its stored rows as a decoder
// hands them over, and from a decoder of only the stored pixels it reads, in one part or in
// several. They must agree with each other before any is compared.
LevelImage Framed(const RgbImage& stored, const Framing& framing,
                  const ConversionSettings& settings) {
  LevelImage inMemory, streamed;
  DitherGenerator memoryDither(7), streamDither(7);
  ConvertFramedImage(stored.View(), framing, settings, inMemory, memoryDither);
  ConvertFramedRows(stored.Width(), stored.Height(), framing, settings, streamed, streamDither,
                    [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
                      for (int y = first; y < end; ++y) add(stored.Row(y));
                    });
  EXPECT_EQ(inMemory, streamed);
  for (const bool split : {false, true}) {
    LevelImage cropped;
    DitherGenerator cropDither(7);
    CroppingSource source(stored, split);
    ConvertFramedRows(stored.Width(), stored.Height(), framing, settings, cropped, cropDither,
                      source);
    EXPECT_EQ(inMemory, cropped) << (split ? "in three parts" : "in one part");
  }
  return inMemory;
}

// Every setting that adds samples differently: whole units, any brightness, both grays; the
// averages themselves (dithering) and the max-min stretch, which depends on the range; a newer
// method's uncut grays, in codes and in light.
ConversionSettings InLight(ConversionSettings settings) {
  settings.linearReduce = true;
  return settings;
}
const ConversionSettings kSettings[] = {
    {Anchor::Center, GrayMethod::Luminance, LevelMethod::Dither, 100},
    {Anchor::TopLeft, GrayMethod::Mean, LevelMethod::Dither, 137},
    {Anchor::BottomRight, GrayMethod::Luminance, LevelMethod::MaxMin, 75},
    {Anchor::Center, GrayMethod::Luminance, LevelMethod::FloydSteinberg, 100},
    InLight({Anchor::TopLeft, GrayMethod::Mean, LevelMethod::FloydSteinberg, 137}),
};

TEST(Turn, ComposesLikeTurningTwice) {
  EXPECT_EQ(Then(kTurnRight, kTurnRight), kTurnHalf);
  EXPECT_EQ(Then(kTurnHalf, kTurnRight), kTurnLeft);
  EXPECT_EQ(Then(kTurnLeft, kTurnRight), kUnturned);
  EXPECT_EQ(Then(kMirrorLeftRight, kMirrorTopBottom), kTurnHalf);
  EXPECT_EQ(Then(kMirrorLeftRight, kMirrorLeftRight), kUnturned);
  const RgbImage picture = Noise(7, 4, 1);
  // Each composition's picture is the picture turned by each step in turn.
  for (const Turn first : {kTurnRight, kTurnHalf, kMirrorLeftRight, Turn{true, false, false}}) {
    for (const Turn second : {kTurnRight, kTurnLeft, kMirrorTopBottom}) {
      const RgbImage once = TurnImage(picture.View(), Then(first, second));
      const RgbImage twice = TurnImage(TurnImage(picture.View(), first).View(), second);
      ASSERT_EQ(once.Width(), twice.Width());
      for (int y = 0; y < once.Height(); ++y) {
        ASSERT_EQ(
            0, std::memcmp(once.Row(y), twice.Row(y), 3 * static_cast<std::size_t>(once.Width())));
      }
    }
  }
}

TEST(Turn, TurnsPixelsAsAPhotoEditorDoes) {
  const RgbImage picture = Noise(5, 3, 2);
  const RgbImage right = QuarterClockwise(picture);
  const RgbImage half = QuarterClockwise(right);
  const RgbImage left = QuarterClockwise(half);
  const struct {
    Turn turn;
    RgbImage expected;
  } table[] = {{kTurnRight, right},
               {kTurnHalf, half},
               {kTurnLeft, left},
               {kMirrorLeftRight, MirrorLeftRight(picture)},
               {kMirrorTopBottom, MirrorLeftRight(half)}};
  for (const auto& c : table) {
    const RgbImage turned = TurnImage(picture.View(), c.turn);
    ASSERT_EQ(turned.Width(), c.expected.Width());
    ASSERT_EQ(turned.Height(), c.expected.Height());
    for (int y = 0; y < turned.Height(); ++y) {
      EXPECT_EQ(0, std::memcmp(turned.Row(y), c.expected.Row(y),
                               3 * static_cast<std::size_t>(turned.Width())));
    }
  }
}

// A turned or mirrored picture converts exactly as the turned picture itself, at every anchor,
// streamed one band at a time or in memory.
TEST(FramedConversion, EveryTurnEqualsConvertingTheTurnedPicture) {
  const RgbImage stored = Noise(419, 283, 3);
  for (int t = 0; t < 8; ++t) {
    const Turn turn{(t & 4) != 0, (t & 2) != 0, (t & 1) != 0};
    const RgbImage turned = TurnImage(stored.View(), turn);
    for (const ConversionSettings& settings : kSettings) {
      SCOPED_TRACE(testing::Message() << "turn " << t << " brightness " << settings.brightness);
      Framing framing;
      framing.turn = turn;
      EXPECT_EQ(Framed(stored, framing, settings), Plain(turned, settings));
    }
  }
}

// The averages a framed conversion hands back are its first pass's: those of the turned picture
// reduced plainly, on either path (a window read in place, or turned rows).
TEST(FramedConversion, TheAveragesHandedBackAreTheFirstPasss) {
  const RgbImage stored = Noise(419, 283, 3);
  for (const Turn turn : {kUnturned, kTurnRight}) {
    SCOPED_TRACE(turn.transpose ? "turned" : "unturned");
    const RgbImage turned = TurnImage(stored.View(), turn);
    Framing framing;
    framing.turn = turn;
    ConversionSettings settings;
    settings.brightness = 130;
    LevelImage image;
    DitherGenerator dither;
    GrayAverages reduced;
    ConvertFramedImage(stored.View(), framing, settings, image, dither, &reduced);
    const GrayAverages plain = ReduceImage(turned.View(), settings);
    EXPECT_EQ(reduced.t, plain.t);
    EXPECT_EQ(reduced.mean.value, plain.mean.value);
    EXPECT_EQ(image, Framed(stored, framing, settings));  // the result is as without them
  }
}

struct CropCase {
  int width, height;  // the picture
  Crop crop;
};

// A crop converts exactly as the part cut out on its own: W x (trunc(88 W / 128) + 1) pixels,
// 128 x 88 for the smallest.
TEST(FramedConversion, CropEqualsConvertingTheCutOutPart) {
  const CropCase table[] = {
      {300, 200, {0, 0, 128}},      // the smallest window, one pixel per output pixel
      {300, 200, {171, 111, 129}},  // the smallest scale above 1, at the last position
      {300, 200, {37, 13, 200}},    // odd places
      {300, 200, {0, 0, 290}},      // the widest window of this picture: 200 rows
      {523, 170, {101, 0, 247}},    // the widest of a wide picture, 170 rows
  };
  for (const CropCase& c : table) {
    const RgbImage picture = Noise(c.width, c.height, 4);
    const RgbImage part = Cut(picture, c.crop.x, c.crop.y, c.crop.width, CropHeight(c.crop.width));
    for (const ConversionSettings& settings : kSettings) {
      SCOPED_TRACE(testing::Message() << c.crop.x << "," << c.crop.y << "," << c.crop.width
                                      << " brightness " << settings.brightness);
      Framing framing;
      framing.crop = c.crop;
      EXPECT_EQ(Framed(picture, framing, settings), Plain(part, settings));
      // Turned, the crop is taken from the turned picture.
      const Framing unturned = framing;
      framing.turn = kTurnHalf;
      EXPECT_EQ(Framed(TurnImage(picture.View(), kTurnHalf), unturned, settings),
                Framed(picture, framing, settings));
    }
  }
}

// Every window the anchor places is a crop the rule allows, the widest one included, and the crop
// converts exactly as the anchor does: the frame drawn, typed and given to --crop is one.
TEST(FramedConversion, TheAnchorsWindowIsACropThatConvertsAsTheAnchor) {
  const struct {
    int width, height;
    int widest;  // MaxCropWidth
  } table[] = {
      {300, 200, 291},  // wide: the anchor's window is 291 wide, its last row beyond the 200
      {523, 170, 248},  // wide
      {256, 176, 256},  // exactly 16 : 11 at scale 2: 177 rows, the last beyond the picture
      {128, 88, 128},   // the screen's own size
      {129, 88, 128},   // one column more: scale 1, 128 wide
      {180, 300, 180},  // tall: the whole width
      {200, 137, 200},  // wide by a hair: the whole width, 138 rows, the last beyond
  };
  for (const auto& c : table) {
    const RgbImage picture = Noise(c.width, c.height, 8);
    EXPECT_EQ(MaxCropWidth(c.width, c.height), c.widest) << c.width << " x " << c.height;
    for (const AnchorRow& anchor : kAnchors.rows) {
      ConversionSettings settings;
      settings.anchor = anchor.value;
      LevelImage byAnchor;
      DitherGenerator dither(3);
      const Window window =
          ConvertFramedImage(picture.View(), {}, settings, byAnchor, dither).window;
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << window.x0 << ","
                                      << window.y0 << "," << window.width);
      const Crop crop{window.x0, window.y0, window.width};
      EXPECT_EQ(ClampCrop(c.width, c.height, crop), crop);
      Framing framing;
      framing.crop = crop;
      LevelImage byCrop;
      DitherGenerator cropDither(3);
      const Window cropWindow =
          ConvertFramedImage(picture.View(), framing, settings, byCrop, cropDither).window;
      EXPECT_EQ(byCrop, byAnchor);
      EXPECT_EQ(cropWindow.width, window.width);
      EXPECT_EQ(cropWindow.height, window.height);
      EXPECT_EQ(cropWindow.scale, window.scale);
    }
  }
}

TEST(FramedConversion, CropOutsideThePictureNamesTheAllowedRanges) {
  const struct {
    Crop crop;
    const char* message;
  } table[] = {
      {{0, 0, 127}, "W must be 128 to 291 for a 300 × 200 picture"},
      {{0, 0, 292}, "W must be 128 to 291 for a 300 × 200 picture"},
      {{0, 1, 291}, "with W = 291 (201 rows), X must be 0 to 9 and Y 0 to 0"},
      {{173, 0, 128}, "with W = 128 (88 rows), X must be 0 to 172 and Y 0 to 112"},
      {{0, 63, 200}, "with W = 200 (138 rows), X must be 0 to 100 and Y 0 to 62"},
      {{-1, 0, 200}, "X must be 0 to 100"},
  };
  const RgbImage picture = Noise(300, 200, 5);
  for (const auto& c : table) {
    Framing framing;
    framing.crop = c.crop;
    LevelImage output;
    DitherGenerator dither;
    try {
      ConvertFramedImage(picture.View(), framing, {}, output, dither);
      ADD_FAILURE() << "accepted " << c.crop.x << "," << c.crop.y << "," << c.crop.width;
    } catch (const FramingError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(output, LevelImage());
  }
}

// The whole picture on a pad: exactly the conversion of the picture laid on the pad by hand.
TEST(FramedConversion, FitLaysTheWholePictureOnThePad) {
  const ConversionSettings settings{Anchor::Center, GrayMethod::Luminance, LevelMethod::Dither,
                                    100};
  const ConversionSettings topLeft{Anchor::TopLeft, GrayMethod::Mean, LevelMethod::Dither, 137};
  const RgbImage wide = Noise(400, 150, 6);  // 400 wide: 275 rows read, the picture at row 62
  const RgbImage tall = Noise(150, 400, 7);  // 400 high: 581 columns read, the picture at 215
  const RgbImage tiny = Noise(40, 30, 8);    // twice: 80 x 60 at (24, 14)
  Framing fit;
  fit.fit = true;
  fit.pad = 0;
  // The bands of a window 400 wide read 275 of its 276 rows; the last is never read.
  EXPECT_EQ(Framed(wide, fit, settings),
            Padded(Plain(OnPad(wide, 400, 276, 0, 62, 1, 0), settings), wide, fit));
  // The wide window of a 582-column canvas 400 high reads its first 581 columns.
  fit.pad = 255;
  EXPECT_EQ(Framed(tall, fit, topLeft),
            Padded(Plain(OnPad(tall, 582, 400, 215, 0, 1, 255), topLeft), tall, fit));
  fit.pad = 100;
  EXPECT_EQ(Framed(tiny, fit, settings),
            Padded(Plain(OnPad(tiny, 128, 88, 24, 14, 2, 100), settings), tiny, fit));
  fit.enlarge = false;
  EXPECT_EQ(Framed(tiny, fit, settings),
            Padded(Plain(OnPad(tiny, 128, 88, 44, 29, 1, 100), settings), tiny, fit));
  // Turned first: the tall picture turned is wide, and the tiny one 30 x 40 (twice: 60 x 80).
  fit.enlarge = true;
  fit.turn = kTurnRight;
  EXPECT_EQ(Framed(tiny, fit, settings),
            Padded(Plain(OnPad(QuarterClockwise(tiny), 128, 88, 34, 4, 2, 100), settings),
                   QuarterClockwise(tiny), fit));
  fit.pad = 255;
  EXPECT_EQ(Framed(tall, fit, settings),
            Padded(Plain(OnPad(QuarterClockwise(tall), 400, 276, 0, 62, 1, 255), settings),
                   QuarterClockwise(tall), fit));
}

// Turned, a fit lays the turned picture on the pad: pad rows and columns beside the picture in
// every band a turn holds, the pad not a multiple of the picture's grays.
TEST(FramedConversion, EveryTurnOfAFitEqualsFittingTheTurnedPicture) {
  const RgbImage pictures[] = {Noise(400, 150, 9), Noise(150, 400, 10), Noise(40, 30, 11)};
  for (const RgbImage& stored : pictures) {
    for (int t = 0; t < 8; ++t) {
      const Turn turn{(t & 4) != 0, (t & 2) != 0, (t & 1) != 0};
      for (const ConversionSettings& settings : kSettings) {
        SCOPED_TRACE(testing::Message() << stored.Width() << " x " << stored.Height() << " turn "
                                        << t << " brightness " << settings.brightness);
        Framing fit;
        fit.fit = true;
        fit.pad = 77;
        const LevelImage unturned = Framed(TurnImage(stored.View(), turn), fit, settings);
        fit.turn = turn;
        EXPECT_EQ(Framed(stored, fit, settings), unturned);
      }
    }
  }
}

// A thin picture's fit is mostly pad, added a column's run at a time: still exactly the pad laid
// by hand, at brightnesses whose sums round, in light and in codes, turned or not, cut grays or
// uncut.
TEST(FramedConversion, FitOfAThinPictureEqualsItsPadLaidByHand) {
  // As in the fit above, the canvas by hand has one line more than the bands read, so that it
  // has the fit's scale: 2,062 rows read, the picture at row 1,029; 3,054 columns, at 1,525.
  const RgbImage wide = Noise(3000, 3, 12);
  const RgbImage tall = Noise(3, 2100, 13);
  ConversionSettings light{Anchor::Center, GrayMethod::Mean, LevelMethod::Dither, 137};
  light.linearReduce = true;
  const ConversionSettings settings[] = {
      {Anchor::Center, GrayMethod::Luminance, LevelMethod::Dither, 137},
      {Anchor::Center, GrayMethod::Mean, LevelMethod::MaxMin, 75},
      light,
      {Anchor::Center, GrayMethod::Luminance, LevelMethod::FloydSteinberg, 137},  // uncut grays
      InLight({Anchor::Center, GrayMethod::Mean, LevelMethod::FloydSteinberg, 137}),
  };
  for (const ConversionSettings& s : settings) {
    SCOPED_TRACE(testing::Message() << "brightness " << s.brightness);
    Framing fit;
    fit.fit = true;
    fit.pad = 77;
    EXPECT_EQ(Framed(wide, fit, s),
              Padded(Plain(OnPad(wide, 3000, 2063, 0, 1029, 1, 77), s), wide, fit));
    EXPECT_EQ(Framed(tall, fit, s),
              Padded(Plain(OnPad(tall, 3055, 2100, 1525, 0, 1, 77), s), tall, fit));
    fit.turn = kTurnRight;
    EXPECT_EQ(Framed(tall, fit, s),
              Padded(Plain(OnPad(QuarterClockwise(tall), 2100, 1444, 0, 720, 1, 77), s),
                     QuarterClockwise(tall), fit));
    // Mirrored top to bottom (bands gathered from the bottom up) and transposed (columns).
    for (const Turn turn : {Turn{false, false, true}, Turn{true, false, false}}) {
      Framing turned = fit;
      turned.turn = turn;
      fit.turn = kUnturned;
      EXPECT_EQ(Framed(wide, turned, s), Framed(TurnImage(wide.View(), turn), fit, s));
    }
  }
}

// The pad is the gray asked for, whatever the tone or the level method: its rows above and
// below a wide picture (and its columns beside a small one) are one level, never dotted by
// dither or diffused error, never turned by --invert or --contrast.
TEST(FramedConversion, ThePadIsTheGrayAskedFor) {
  const RgbImage wide = Noise(400, 150, 6);  // on a canvas 276 rows high, from row 62
  const RgbImage tiny = Noise(40, 30, 8);    // twice: 80 x 60 at (24, 14)
  const struct {
    const char* what;
    std::uint8_t pad;
    void (*change)(ConversionSettings&);
    std::uint8_t level;
  } cases[] = {
      {"white, inverted", 255, [](ConversionSettings& s) { s.tone.invert = true; }, 255},
      {"gray 100, contrast 100", 100, [](ConversionSettings& s) { s.tone.contrast = 100; }, 85},
      {"black, floyd-steinberg", 0,
       [](ConversionSettings& s) { s.levelMethod = LevelMethod::FloydSteinberg; }, 0},
      {"gray 140, atkinson and gamma", 140,
       [](ConversionSettings& s) {
         s.levelMethod = LevelMethod::Atkinson;
         s.tone.gamma = 2;
       },
       170},
      {"gray 128, dither", 128, [](ConversionSettings& s) { s.levelMethod = LevelMethod::Dither; },
       170},
      {"white, auto-levels and blue noise", 255,
       [](ConversionSettings& s) {
         s.levelMethod = LevelMethod::BlueNoise;
         s.tone.autoLevels = 5;
       },
       255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionSettings settings;
    c.change(settings);
    Framing fit;
    fit.fit = true;
    fit.pad = c.pad;
    const LevelImage big = Framed(wide, fit, settings);
    const LevelImage small = Framed(tiny, fit, settings);
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      for (const int y : {0, 5, 18, 69, 80, 87}) EXPECT_EQ(big.At(x, y), c.level) << x << "," << y;
      for (const int y : {0, 13, 74, 87}) EXPECT_EQ(small.At(x, y), c.level) << x << "," << y;
    }
    for (int y = 0; y < LevelImage::kHeight; ++y) {
      for (const int x : {0, 23, 104, 127}) EXPECT_EQ(small.At(x, y), c.level) << x << "," << y;
    }
  }
}

// A picture no window fits is named by the side that is short.
TEST(FramedConversion, NoWindowFitsNamesTheShortSide) {
  const struct {
    int width, height;
    const char* message;
  } cases[] = {
      {200, 80, "no window fits for a 200 × 80 picture, which is lower than 88 rows"},
      {100, 300, "no window fits for a 100 × 300 picture, which is narrower than 128 columns"},
      {100, 80, "no window fits for a 100 × 80 picture, which is smaller than 128 × 88"},
  };
  for (const auto& c : cases) {
    try {
      CropWindow(c.width, c.height, Crop{0, 0, 128});
      ADD_FAILURE() << c.width << " x " << c.height;
    } catch (const FramingError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(FramedConversion, SmallPictureWithoutFitIsStillRefused) {
  const RgbImage tiny = Noise(100, 100, 9);
  LevelImage output;
  DitherGenerator dither;
  EXPECT_THROW(ConvertFramedImage(tiny.View(), {}, {}, output, dither), ConversionError);
  EXPECT_EQ(output, LevelImage());
}

}  // namespace
}  // namespace zektrel
