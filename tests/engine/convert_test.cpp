#include "engine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <thread>

#include "engine/conversion.h"
#include "engine/setting_tables.h"

namespace zektrel {
namespace {

RgbImage Gray(int width, int height, std::uint8_t value) {
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y) {
    std::fill(image.Row(y), image.Row(y) + 3 * width, value);
  }
  return image;
}

void SetPixel(RgbImage& image, int x, int y, std::uint8_t value) {
  std::fill(image.Row(y) + 3 * x, image.Row(y) + 3 * x + 3, value);
}

bool AllWhite(const LevelImage& image) { return image == LevelImage(); }

LevelImage Convert(const RgbImage& source, ConversionSettings settings = {}) {
  LevelImage output;
  DitherGenerator dither;
  ConvertImage(source.View(), settings, output, dither);
  return output;
}

// The first pass alone, rows fed one at a time as a decoder would.
GrayAverages Averages(const RgbImage& source, const ConversionSettings& settings) {
  GrayAverages averages;
  Reduction reduction(source.Width(), source.Height(), settings, averages);
  for (int y = reduction.FirstRow(); y < reduction.EndRow(); ++y) {
    reduction.AddRow(source.Row(y));
  }
  averages.range = reduction.Range();
  return averages;
}

GrayAverages Averages(const RgbImage& source, int brightness = 100) {
  ConversionSettings settings;
  settings.brightness = brightness;
  return Averages(source, settings);
}

// The second pass alone, from a fresh generator unless one is given.
LevelImage Levels(const GrayAverages& averages, LevelMethod method, DitherGenerator& dither) {
  ConversionSettings settings;
  settings.levelMethod = method;
  LevelImage output;
  ApplyLevels(averages, settings, dither, output);
  return output;
}

// Where the window sits: a black source whose window starts at (x0, y0) is marked white on its
// first s x s block, so output (0, 0) is white and its neighbours black only if the origin is
// exactly there.
struct WindowCase {
  int width, height;
  Anchor anchor;
  int x0, y0, s;
};

class Window : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Window, StartsAtTheAnchoredOrigin) {
  const WindowCase c = GetParam();
  RgbImage source = Gray(c.width, c.height, 0);
  for (int y = c.y0; y < c.y0 + c.s; ++y) {
    for (int x = c.x0; x < c.x0 + c.s; ++x) SetPixel(source, x, y, 255);
  }
  ConversionSettings settings;
  settings.anchor = c.anchor;
  const LevelImage output = Convert(source, settings);
  EXPECT_EQ(output.At(0, 0), 255);
  EXPECT_EQ(output.At(1, 0), 0);
  EXPECT_EQ(output.At(0, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, Window,
    ::testing::Values(WindowCase{128, 88, Anchor::Center, 0, 0, 1},
                      WindowCase{128, 88, Anchor::BottomRight, 0, 0, 1},
                      WindowCase{256, 200, Anchor::Center, 0, 11, 2},
                      WindowCase{256, 200, Anchor::TopLeft, 0, 0, 2},
                      WindowCase{256, 200, Anchor::BottomRight, 0, 23, 2},
                      WindowCase{1000, 88, Anchor::Center, 436, 0, 1},
                      WindowCase{1000, 88, Anchor::TopLeft, 0, 0, 1},
                      WindowCase{1000, 88, Anchor::BottomRight, 872, 0, 1},
                      WindowCase{300, 88, Anchor::Center, 86, 0, 1},
                      // Exactly twice the screen: the window would start at row -1.
                      WindowCase{256, 176, Anchor::Center, 0, 0, 2},
                      WindowCase{256, 176, Anchor::BottomRight, 0, 0, 2}));

TEST(ConvertImage, OneSourcePixelPerOutputPixelAt128x88) {
  RgbImage source(128, 88);
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < 128; ++x)
      SetPixel(source, x, y, static_cast<std::uint8_t>((x * 2 + y) % 256));
  }
  const GrayAverages output = Averages(source);
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < 128; ++x) ASSERT_EQ(output.At(x, y), (x * 2 + y) % 256) << x << ", " << y;
  }
}

TEST(ConvertImage, TwiceTheScreenAveragesTwoByTwoWithEveryAnchor) {
  std::mt19937 random(7);
  RgbImage source(256, 176);
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 256; ++x) SetPixel(source, x, y, static_cast<std::uint8_t>(random()));
  }
  const GrayAverages averages = Averages(source);
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int sum = source.Row(2 * y)[6 * x] + source.Row(2 * y)[6 * x + 3] +
                      source.Row(2 * y + 1)[6 * x] + source.Row(2 * y + 1)[6 * x + 3];
      ASSERT_EQ(averages.At(x, y), (2 * sum + 4) / 8) << x << ", " << y;
    }
  }
  ConversionSettings settings;
  settings.anchor = Anchor::TopLeft;
  const LevelImage topLeft = Convert(source, settings);
  for (Anchor anchor : {Anchor::Center, Anchor::BottomRight}) {
    settings.anchor = anchor;
    EXPECT_EQ(Convert(source, settings), topLeft);
  }
}

TEST(ConvertImage, SourcesSmallerThanTheScreenFailWithTheOutputStillWhite) {
  for (auto [width, height] : {std::pair{100, 100}, {127, 200}, {200, 87}, {0, 0}}) {
    for (const AnchorRow& anchor : kAnchors.rows) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << " " << anchor.label.name);
      ConversionSettings settings;
      settings.anchor = anchor.value;
      LevelImage output;
      DitherGenerator dither;
      EXPECT_THROW(ConvertImage(Gray(width, height, 0).View(), settings, output, dither),
                   ConversionError);
      EXPECT_TRUE(AllWhite(output));
    }
  }
}

TEST(ConvertImage, BrightnessCapsEachSampleBeforeAveraging) {
  // Each 2 x 2 block mixes 200 and 100: doubled, 255 (capped) and 200 average to 227.5 -> 228.
  RgbImage source = Gray(256, 176, 100);
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 256; x += 2) SetPixel(source, x, y, 200);
  }
  EXPECT_EQ(Averages(source, 200).At(5, 5), 228);
  EXPECT_EQ(Averages(source, 0).At(5, 5), 0);
  EXPECT_EQ(Averages(source, 150).At(5, 5), 203);  // 300 capped to 255, and 150: 202.5
}

TEST(ConvertImage, AveragesRoundHalfUp) {
  RgbImage source = Gray(256, 176, 100);
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 256; x += 2) SetPixel(source, x, y, 101);
  }
  EXPECT_EQ(Averages(source).At(0, 0), 101);
}

TEST(ConvertImage, UniformMidGrayGivesTheThirdLevel) {
  const LevelImage output = Convert(Gray(128, 88, 128));
  EXPECT_EQ(output.At(0, 0), 170);
  EXPECT_EQ(output.At(127, 87), 170);
}

TEST(ConvertImage, ColourUsesTheExtendedLuminance) {
  RgbImage source(128, 88);
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < 128; ++x) {
      std::uint8_t* p = source.Row(y) + 3 * x;
      p[0] = 0, p[1] = 3, p[2] = 61;
    }
  }
  EXPECT_EQ(Averages(source).At(3, 3), 19);
}

// The newer methods average each pixel's gray as it is, with the brightness applied and capped:
// a luminance's thousandths and a mean's thirds are kept, in codes or (averaged in light) as
// light; the original methods keep the whole-number cut. Each 2 x 2 block holds two pixels of
// each colour.
TEST(ConvertImage, NewerMethodsAverageEachPixelsGrayUncut) {
  struct Case {
    std::array<std::uint8_t, 3> a, b;  // B, G, R
    GrayMethod gray;
    int brightness;
    bool light;
  };
  const Case table[] = {
      {{0, 0, 1}, {0, 0, 1}, GrayMethod::Luminance, 100, false},  // 0.299
      {{0, 0, 1}, {0, 2, 2}, GrayMethod::Mean, 100, false},       // 1/3 and 4/3
      {{10, 20, 30}, {200, 100, 50}, GrayMethod::Luminance, 150, false},
      {{255, 255, 200}, {1, 2, 3}, GrayMethod::Luminance, 200, false},  // one capped
      {{1, 2, 3}, {200, 100, 50}, GrayMethod::Luminance, 100, true},
      {{7, 0, 0}, {250, 251, 252}, GrayMethod::Mean, 130, true},
      {{0, 0, 1}, {255, 254, 254}, GrayMethod::Luminance, 200, true},
  };
  const auto exact = [](const std::array<std::uint8_t, 3>& p, const Case& c) {
    const double gray = c.gray == GrayMethod::Luminance
                            ? (114.0 * p[0] + 587.0 * p[1] + 299.0 * p[2]) / 1000
                            : (0.0 + p[0] + p[1] + p[2]) / 3;
    const double sample = std::min(gray * c.brightness / 100, 255.0);
    return c.light ? SrgbToLinear(sample) : sample;
  };
  for (const Case& c : table) {
    RgbImage source(256, 176);
    for (int y = 0; y < 176; ++y) {
      for (int x = 0; x < 256; ++x) {
        const auto& p = (x + y) % 2 ? c.b : c.a;
        std::copy(p.begin(), p.end(), source.Row(y) + 3 * x);
      }
    }
    const double mixed = (exact(c.a, c) + exact(c.b, c)) / 2;
    const double expected = c.light ? LinearToSrgb(mixed) : mixed;
    SCOPED_TRACE(testing::Message() << "expected " << expected);
    ConversionSettings settings;
    settings.grayMethod = c.gray;
    settings.brightness = c.brightness;
    settings.linearReduce = c.light;
    settings.levelMethod = LevelMethod::FloydSteinberg;
    const GrayAverages averages = Averages(source, settings);
    EXPECT_NEAR(averages.mean.At(5, 7), expected, 1e-3);
    EXPECT_EQ(averages.At(5, 7), static_cast<int>(std::floor(expected + 0.5)));
    // The original methods' averages are those of the cut grays.
    settings.levelMethod = LevelMethod::Uniform;
    const GrayAverages cut = Averages(source, settings);
    const auto whole = [&](const std::array<std::uint8_t, 3>& p) {
      const int gray = c.gray == GrayMethod::Luminance
                           ? (114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000
                           : (p[0] + p[1] + p[2]) / 3;
      const double sample = std::min(gray * c.brightness / 100.0, 255.0);
      return c.light ? SrgbToLinear(sample) : sample;
    };
    const double cutMixed = (whole(c.a) + whole(c.b)) / 2;
    EXPECT_NEAR(cut.mean.At(5, 7), c.light ? LinearToSrgb(cutMixed) : cutMixed, 1e-4);
  }
}

// Every method leaves only the four levels, also where max-min levels come out negative.
TEST(ConvertImage, EveryMethodLeavesOnlyTheFourLevels) {
  std::mt19937 random(11);
  RgbImage photo(300, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300 * 3; ++x) photo.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  RgbImage darkFloor = Gray(128, 88, 60);  // lowest average 60: bands at 0 stretch to level -1
  for (int x = 0; x < 128; ++x) SetPixel(darkFloor, x, 0, 255);
  for (const RgbImage* source : {&photo, &darkFloor}) {
    for (const LevelMethodRow& row : kLevelMethods.rows) {
      SCOPED_TRACE(row.label.name);
      ConversionSettings settings;
      settings.levelMethod = row.value;
      const LevelImage output = Convert(*source, settings);
      for (int y = 0; y < 88; ++y) {
        for (int x = 0; x < 128; ++x) {
          const int v = output.At(x, y);
          ASSERT_TRUE(v == 0 || v == 85 || v == 170 || v == 255) << v;
        }
      }
    }
  }
  ConversionSettings maxMin;
  maxMin.levelMethod = LevelMethod::MaxMin;
  EXPECT_EQ(Convert(darkFloor, maxMin).At(5, 5), 0);
  EXPECT_EQ(Convert(darkFloor, maxMin).At(5, 0), 255);
}

// A source that is one uniform gray: min = max, the divisor is 1 and L = p - t.
TEST(ConvertImage, MaxMinOnAUniformSource) {
  ConversionSettings settings;
  settings.levelMethod = LevelMethod::MaxMin;
  EXPECT_EQ(Convert(Gray(128, 88, 100), settings).At(0, 0), 0);   // 85 - 100 < 0
  EXPECT_EQ(Convert(Gray(128, 88, 60), settings).At(0, 0), 0);    // 0 - 60
  EXPECT_EQ(Convert(Gray(128, 88, 64), settings).At(0, 0), 255);  // 85 - 64 = 21, capped
}

struct StretchCase {
  double min, max;
  int p, expected;
};

TEST(ApplyLevels, MaxMinStretchesBandsBetweenTheLowestAndHighestAverage) {
  const StretchCase cases[] = {
      {0, 255, 0, 0},       {0, 255, 85, 85},     {0, 255, 170, 170}, {0, 255, 255, 255},
      {100, 200, 170, 170}, {100, 200, 255, 255}, {100, 200, 85, 0},  {60, 255, 0, 0},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " p " << c.p);
    GrayAverages averages;  // an average equal to its band value has that band
    averages.Set(0, 0, static_cast<std::uint8_t>(c.p));
    averages.range = GrayRange{c.min, c.max};
    DitherGenerator dither;
    const LevelImage image = Levels(averages, LevelMethod::MaxMin, dither);
    EXPECT_EQ(image.At(0, 0), c.expected);
  }
}

TEST(DitherGenerator, DrawsFromAFreshStart) {
  DitherGenerator dither;
  EXPECT_EQ(dither.Draw(), 1.0 / 4294967296.0);
  EXPECT_EQ(dither.State(), 1u);
  EXPECT_NEAR(dither.Draw(), 0.03137, 1e-5);
  EXPECT_EQ(dither.State(), 134775814u);
}

// One dithering block of four equal averages t, from a fresh generator.
struct BlockCase {
  int t;
  int totalLevel;  // of the four cells
  int minCell, maxCell;
  bool draws;
};

TEST(ApplyLevels, DitherBlocks) {
  const BlockCase cases[] = {
      {128, 6, 1, 3, true},    // each cell starts at 1, two more at random
      {40, 2, 0, 2, true},     // all start at 0, two at random
      {240, 12, 3, 3, false},  // all white, budget ends at -1
      {0, 0, 0, 0, false},     // black: nothing to spread
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.t);
    GrayAverages averages;  // black outside the first block: no draws there
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) averages.Set(x, y, static_cast<std::uint8_t>(c.t));
    }
    DitherGenerator dither;
    const LevelImage image = Levels(averages, LevelMethod::Dither, dither);
    int total = 0;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        const int level = image.At(x, y) / 85;
        ASSERT_EQ(image.At(x, y), 85 * level);
        EXPECT_GE(level, c.minCell);
        EXPECT_LE(level, c.maxCell);
        total += level;
      }
    }
    EXPECT_EQ(total, c.totalLevel);
    EXPECT_EQ(dither.State() != 0, c.draws);
    if (c.t == 128) {
      EXPECT_GE(image.At(0, 0), 170);  // the first attempt picks column 0, row 0
    }
  }
}

TEST(ConvertImage, DitheringAdvancesTheGeneratorAndOtherMethodsRepeat) {
  std::mt19937 random(3);
  RgbImage source(256, 176);
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 256 * 3; ++x) source.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  ConversionSettings settings;
  settings.levelMethod = LevelMethod::Dither;
  DitherGenerator dither;
  LevelImage first, second;
  ConvertImage(source.View(), settings, first, dither);
  ConvertImage(source.View(), settings, second, dither);
  EXPECT_NE(first, second);
  DitherGenerator fresh;
  LevelImage again;
  ConvertImage(source.View(), settings, again, fresh);
  EXPECT_EQ(again, first);
}

// The averages of the first pass, computed the plain way: pixel by pixel in the order of the
// definition, every step through the extended formulas. The window sits at the top left.
GrayAverages PlainAverages(const RgbImage& source, const ConversionSettings& settings) {
  using Steps = ExtendedSteps<Extended>;
  const bool wide = 11 * source.Width() > 16 * source.Height();
  const double s = wide ? source.Height() / 88.0 : source.Width() / 128.0;
  const double factor = settings.brightness / 100.0;
  GrayAverages output;
  for (int i = 0; i < 88; ++i) {
    for (int j = 0; j < 128; ++j) {
      double sum = 0.0;
      int count = 0;
      for (auto y = Steps::TruncTimes(i, s); y < Steps::TruncTimes(i + 1, s); ++y) {
        for (auto x = Steps::TruncTimes(j, s); x < Steps::TruncTimes(j + 1, s); ++x) {
          const std::uint8_t* p = source.Row(static_cast<int>(y)) + 3 * x;
          const int g = settings.grayMethod == GrayMethod::Luminance
                            ? Steps::Luminance(p[0], p[1], p[2])
                            : Steps::Mean(p[0], p[1], p[2]);
          sum = Steps::Accumulate(sum, std::min(g * factor, 255.0));
          ++count;
        }
      }
      const int t = Steps::RoundedAverage(sum, count);
      output.Set(j, i, static_cast<std::uint8_t>(t));
      output.mean.At(j, i) = static_cast<float>(sum / count);
      output.range.Include(t);
    }
  }
  return output;
}

TEST(ConvertImage, AveragesEqualThePlainDefinitionOnRandomPictures) {
  std::mt19937 random(5);
  for (int n = 0; n < 24; ++n) {
    const int width = 128 + static_cast<int>(random() % 500);
    const int height = 88 + static_cast<int>(random() % 400);
    RgbImage source(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width * 3; ++x) {
        source.Row(y)[x] = static_cast<std::uint8_t>((x / 3 + 2 * y + random() % 64) % 256);
      }
    }
    ConversionSettings settings;
    settings.anchor = Anchor::TopLeft;
    settings.grayMethod = kGrayMethods.rows[n % kGrayMethods.rows.size()].value;
    // Every brightness whose samples sum in whole units, then any.
    settings.brightness = n < 9 ? 25 * n : static_cast<int>(random() % 201);
    SCOPED_TRACE(testing::Message()
                 << width << " x " << height << " brightness " << settings.brightness);
    const GrayAverages averages = Averages(source, settings);
    ASSERT_EQ(averages, PlainAverages(source, settings));
  }
}

// A picture large enough to be reduced in parts on several threads gives the image and the
// generator state of one reduction over all its rows. Dark at the top and bright at the bottom,
// so that the parts' lowest and highest averages differ.
TEST(ConvertImage, PartsOnSeveralThreadsEqualOneReduction) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor";
  const int width = 3072, height = 2112;
  ASSERT_GE(ReductionParts(std::int64_t{width} * height), 3);
  RgbImage source(width, height);
  std::mt19937 random(8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 3; ++x) {
      source.Row(y)[x] = static_cast<std::uint8_t>(y * 200 / height + random() % 56);
    }
  }
  const ConversionSettings table[] = {
      {Anchor::Center, GrayMethod::Luminance, LevelMethod::MaxMin, 100},
      {Anchor::Center, GrayMethod::Mean, LevelMethod::Dither, 110},
      {Anchor::Center, GrayMethod::Luminance, LevelMethod::MaxMin, 150},
  };
  for (const ConversionSettings& settings : table) {
    SCOPED_TRACE(testing::Message() << "brightness " << settings.brightness);
    LevelImage parts, one;
    DitherGenerator partsDither, oneDither;
    ConvertImage(source.View(), settings, parts, partsDither);
    ApplyLevels(Averages(source, settings), settings, oneDither, one);
    EXPECT_EQ(parts, one);
    EXPECT_EQ(partsDither.State(), oneDither.State());
  }
}

#ifdef ZEKTREL_HAS_NATIVE_EXTENDED
// Whole conversions of random pictures give the same image and leave the generator in the
// same state with the native and the software extended format.
TEST(ConvertImage, SoftwareExtendedAgreesWithNativeOnRandomPictures) {
  std::mt19937 random(20261220);
  for (int n = 0; n < 60; ++n) {
    const int width = 128 + static_cast<int>(random() % 400);
    const int height = 88 + static_cast<int>(random() % 300);
    RgbImage source(width, height);
    const int spread = 1 + static_cast<int>(random() % 256);  // smooth to noisy pictures
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width * 3; ++x) {
        source.Row(y)[x] = static_cast<std::uint8_t>((x / 3 + y + random() % spread) % 256);
      }
    }
    ConversionSettings settings;
    settings.anchor = kAnchors.rows[random() % kAnchors.rows.size()].value;
    settings.grayMethod = kGrayMethods.rows[random() % kGrayMethods.rows.size()].value;
    settings.levelMethod = kLevelMethods.rows[random() % kLevelMethods.rows.size()].value;
    settings.brightness = static_cast<int>(random() % 201);
    SCOPED_TRACE(testing::Message()
                 << width << " x " << height << " brightness " << settings.brightness);
    LevelImage native, soft;
    DitherGenerator nativeDither(n), softDither(n);
    BasicConvertImage<ExtendedSteps<NativeExtended>>(source.View(), settings, native, nativeDither);
    BasicConvertImage<ExtendedSteps<SoftExtended>>(source.View(), settings, soft, softDither);
    ASSERT_EQ(native, soft);
    ASSERT_EQ(nativeDither.State(), softDither.State());
  }
}
#endif

}  // namespace
}  // namespace zektrel
