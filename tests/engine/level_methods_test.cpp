// Every level method through the whole conversion, and what the tone controls and the
// linear-light reduction do to the first pass's averages.
#include <gtest/gtest.h>

#include <string>

#include "engine/convert.h"
#include "engine/setting_tables.h"
#include "tests/engine/noise.h"

namespace zektrel {
namespace {

using test::Noise;

LevelImage Convert(const RgbImage& source, const ConversionSettings& settings,
                   DitherGenerator& dither) {
  LevelImage output;
  ConvertImage(source.View(), settings, output, dither);
  return output;
}

bool OnlyFourLevels(const LevelImage& image) {
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      if (image.At(x, y) % 85 != 0) return false;
    }
  }
  return true;
}

// With and without tone controls, in light and in code values: four levels, the whole picture
// and its streamed rows alike, and the newer methods the same on every conversion of a run.
TEST(LevelMethods, ConvertToTheFourLevelsTheSameWayEveryTime) {
  const RgbImage source = Noise(301, 211, 3);
  for (const LevelMethodRow& row : kLevelMethods.rows) {
    for (const bool toned : {false, true}) {
      SCOPED_TRACE(std::string(row.label.name) + (toned ? " toned" : ""));
      ConversionSettings settings;
      settings.levelMethod = row.value;
      settings.linear = !toned;
      if (toned) settings.tone = {.contrast = 30, .gamma = 1.4, .autoLevels = 1, .sharpen = 80};
      DitherGenerator run;
      const LevelImage first = Convert(source, settings, run);
      EXPECT_TRUE(OnlyFourLevels(first));
      DitherGenerator fresh;
      LevelImage streamed;
      ConvertRows(source.Width(), source.Height(), settings, streamed, fresh,
                  [&](int begin, int end, const auto& addRow) {
                    for (int y = begin; y < end; ++y) addRow(source.Row(y));
                  });
      EXPECT_EQ(streamed, first);
      if (row.family != LevelFamily::Original) {
        EXPECT_EQ(Convert(source, settings, run), first);
      }
    }
  }
}

TEST(LevelMethods, ToneControlsReachTheOriginalMethods) {
  // One source pixel to each output pixel: whole averages, so inverting loses no fraction.
  const RgbImage source = Noise(128, 88, 4);
  ConversionSettings settings;
  DitherGenerator dither;
  const LevelImage plain = Convert(source, settings, dither);
  settings.tone.invert = true;
  const LevelImage inverted = Convert(source, settings, dither);
  // An inverted average 255 - t lies in the mirrored band.
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      ASSERT_EQ(inverted.At(x, y), 255 - plain.At(x, y)) << x << ", " << y;
    }
  }
}

TEST(LevelMethods, LinearReduceAveragesLight) {
  // Black and white pixels in turn, two by two into every output pixel.
  RgbImage checker(256, 176);
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 3 * 256; ++x) checker.Row(y)[x] = (x / 3 + y) % 2 == 0 ? 0 : 255;
  }
  ConversionSettings settings;
  settings.anchor = Anchor::TopLeft;
  const GrayAverages codes = ReduceImage(checker.View(), settings);
  settings.linearReduce = true;
  const GrayAverages light = ReduceImage(checker.View(), settings);
  EXPECT_EQ(codes.At(5, 7), 128);  // the codes' mean, 127.5
  // Half the light is the gray 187.5 on the screen.
  EXPECT_EQ(light.At(5, 7), 188);
  EXPECT_NEAR(light.mean.At(5, 7), 187.5, 0.1);
  EXPECT_EQ(light.range.min, 188);
  EXPECT_EQ(light.range.max, 188);
}

}  // namespace
}  // namespace zektrel
