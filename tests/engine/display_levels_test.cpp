/*
 * Renders gray planes to the four display levels with nearest-level, error-diffusion and
 * ordered-threshold methods and checks what they must share: no other output values, the right
 * mean light, and only the two levels around each pixel. Methods() wraps each renderer in one call
 * signature, and Render runs it on a fresh image, so the tests can loop over all of them. Further
 * tests vary the diffusion options, compare three methods with stored level patterns, and check
 * the ranks of the Bayer and blue-noise matrices directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/blue_noise.h"
#include "engine/diffusion.h"
#include "engine/display.h"
#include "engine/ordered.h"

namespace zektrel {
namespace {

using RenderFn = std::function<void(const GrayPlane&, const LevelScale&, LevelImage&)>;

struct MethodCase {
  const char* name;
  RenderFn render;
  // How far a flat field's mean light may be off, in level steps: a diffused field within 1 %;
  // Atkinson passes on only 3/4 of each error, so a field may settle up to 1/8 step off; an
  // ordered field within half a threshold step of its matrix.
  double lightTolerance;
};

// The kernel is captured by reference and the options by copy, so a kernel passed here has to
// outlive the returned function; a temporary would leave it dangling.
RenderFn Diffusion(const DiffusionKernel& kernel, DiffusionOptions options = {}) {
  return [&kernel, options](const GrayPlane& gray, const LevelScale& scale, LevelImage& out) {
    DiffuseLevels(gray, kernel, options, scale, out);
  };
}

// Holds the matrix by reference as well, which is why Bayer returns function-local statics rather
// than a fresh matrix.
RenderFn Ordered(const ThresholdMatrix& matrix) {
  return [&matrix](const GrayPlane& gray, const LevelScale& scale, LevelImage& out) {
    OrderLevels(gray, matrix, scale, out);
  };
}

const ThresholdMatrix& Bayer(int size) {
  static const ThresholdMatrix bayer4 = BayerMatrix(4);
  static const ThresholdMatrix bayer8 = BayerMatrix(8);
  return size == 4 ? bayer4 : bayer8;
}

// The order matters: other tests pick nearest as entry 0, Floyd-Steinberg as 1 and bayer4 as 6, so
// new methods belong at the end. A 4 x 4 matrix has 16 thresholds, giving half of 1/16 = 1/32, and
// 8 x 8 gives 1/128. Blue noise has 4096 ranks but keeps 1/128, as the image's 88 rows do not hold
// a whole number of 64-row matrices and a flat field does not meet every rank equally often.
std::vector<MethodCase> Methods() {
  return {{"nearest",
           [](const GrayPlane& gray, const LevelScale& scale, LevelImage& out) {
             for (int y = 0; y < GrayPlane::kHeight; ++y) {
               for (int x = 0; x < GrayPlane::kWidth; ++x) {
                 // The level index 0 to 3 is stored as 0, 85, 170 or 255, so dividing a stored
                 // value by 85 gives the index back.
                 out.Set(
                     x, y,
                     static_cast<std::uint8_t>(85 * scale.Nearest(scale.Working(gray.At(x, y)))));
               }
             }
           },
           0.5},
          {"floyd-steinberg", Diffusion(kFloydSteinberg), 0.01},
          {"atkinson", Diffusion(kAtkinson), 0.125},
          {"jarvis", Diffusion(kJarvisJudiceNinke), 0.01},
          {"stucki", Diffusion(kStucki), 0.01},
          {"sierra-lite", Diffusion(kSierraLite), 0.01},
          {"bayer4", Ordered(Bayer(4)), 1.0 / 32},
          {"bayer8", Ordered(Bayer(8)), 1.0 / 128},
          {"blue-noise", Ordered(BlueNoise64()), 1.0 / 128}};
}

GrayPlane Flat(float code) {
  GrayPlane plane;
  plane.value.fill(code);
  return plane;
}

// Codes from the whole range with fractions, as tone curves leave them.
GrayPlane Pattern() {
  GrayPlane plane;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) {
      // At (20, 39) the whole part is 60 + 195 = 255 and the fraction 6/7, so the plane also holds
      // codes slightly above 255, which the methods have to accept.
      plane.At(x, y) = static_cast<float>((3 * x + 5 * y) % 256 + (x % 7) / 7.0);
    }
  }
  return plane;
}

LevelImage Render(const MethodCase& method, const GrayPlane& gray, const LevelScale& scale) {
  LevelImage out;
  method.render(gray, scale, out);
  return out;
}

// Averages in the units of the scale, not in stored bytes, so the result compares directly with
// Level() and with a target in the same units.
double MeanLight(const LevelImage& image, const LevelScale& scale) {
  double sum = 0;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) sum += scale.Level(image.At(x, y) / 85);
  }
  return sum / (LevelImage::kWidth * LevelImage::kHeight);
}

TEST(DisplayLevels, EveryMethodWritesOnlyTheFourLevels) {
  // Uneven gaps of 48, 130 and 50 between the levels, with neither 0 nor 255 among them, show that
  // the stored values stay multiples of 85 whatever the display's own levels are.
  const DisplayModel odd{{12, 60, 190, 240}};
  for (const MethodCase& method : Methods()) {
    for (const bool linear : {true, false}) {
      SCOPED_TRACE(std::string(method.name) + (linear ? " linear" : " codes"));
      const LevelImage out = Render(method, Pattern(), LevelScale(odd, linear));
      for (int y = 0; y < LevelImage::kHeight; ++y) {
        for (int x = 0; x < LevelImage::kWidth; ++x) {
          ASSERT_EQ(out.At(x, y) % 85, 0) << x << ", " << y;
        }
      }
    }
  }
}

// A flat field of every gray keeps its light, as closely as each method can.
TEST(DisplayLevels, FlatFieldsKeepTheirMeanLight) {
  const LevelScale scale(DisplayModel{}, true);
  for (const MethodCase& method : Methods()) {
    SCOPED_TRACE(method.name);
    for (int code = 0; code < 256; ++code) {
      const double target = SrgbToLinear(code);
      const double mean = MeanLight(Render(method, Flat(static_cast<float>(code)), scale), scale);
      // Lower has to stop at 2, even for gray 255, because level lower + 1 is read next. The
      // tolerance is scaled by this gap since the levels need not be evenly spaced in linear
      // light.
      const int lower = scale.Lower(target);
      const double step = scale.Level(lower + 1) - scale.Level(lower);
      ASSERT_NEAR(mean, target, method.lightTolerance * step) << "gray " << code;
    }
  }
}

TEST(DisplayLevels, DiffusionMixesOnlyTheLevelsAroundEachPixel) {
  for (const bool linear : {true, false}) {
    const LevelScale scale(DisplayModel{}, linear);
    const GrayPlane gray = Pattern();
    for (const MethodCase& method : Methods()) {
      SCOPED_TRACE(std::string(method.name) + (linear ? " linear" : " codes"));
      const LevelImage out = Render(method, gray, scale);
      for (int y = 0; y < LevelImage::kHeight; ++y) {
        for (int x = 0; x < LevelImage::kWidth; ++x) {
          // Taken from the pixel's own gray, without any error carried in from its neighbours.
          // However large that error grows, diffusion may choose only this level or the next one
          // up.
          const int lower = scale.Lower(scale.Working(gray.At(x, y)));
          const int level = out.At(x, y) / 85;
          ASSERT_TRUE(level == lower || level == lower + 1) << x << ", " << y;
        }
      }
    }
  }
}

TEST(DisplayLevels, SerpentineAndStrengthChangeTheDiffusion) {
  const LevelScale scale(DisplayModel{}, true);
  const GrayPlane gray = Pattern();
  const auto diffuse = [&](DiffusionOptions options) {
    LevelImage out;
    DiffuseLevels(gray, kFloydSteinberg, options, scale, out);
    return out;
  };
  // The baseline uses the default options. Each comparison below names a single option and leaves
  // the other at its default, so a difference comes from that option alone.
  const LevelImage serpentine = diffuse({});
  EXPECT_NE(diffuse({.serpentine = false}), serpentine);
  EXPECT_NE(diffuse({.strength = 50}), serpentine);
  // Nothing diffused is the nearest level everywhere.
  EXPECT_EQ(diffuse({.strength = 0}), Render(Methods()[0], gray, scale));
}

// A file that cannot be opened gives an empty list rather than an error; the caller's check on the
// number of rows catches it before any row is indexed.
std::vector<std::string> ReadLevels(const std::string& name) {
  std::ifstream in(std::string(ZEKTREL_GOLDEN_DIR) + "/" + name + ".levels");
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Expected levels computed independently by golden/make_level_goldens.py, one per family.
TEST(DisplayLevels, MatchTheGoldenPatterns) {
  GrayPlane gray;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) {
      // Whole codes, without the fractions of Pattern(). The stored files hold the levels of
      // exactly this plane, so changing the formula means making them again.
      gray.At(x, y) = static_cast<float>((3 * x + 5 * y) % 256);
    }
  }
  const LevelScale scale(DisplayModel{}, true);
  const std::vector<MethodCase> methods = Methods();
  for (const auto& [file, method] :
       {std::pair{"pattern_nearest", methods[0]}, std::pair{"pattern_floyd_steinberg", methods[1]},
        std::pair{"pattern_bayer4", methods[6]}}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> expected = ReadLevels(file);
    ASSERT_EQ(expected.size(), std::size_t{GrayPlane::kHeight});
    const LevelImage out = Render(method, gray, scale);
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      std::string row;
      // One digit per pixel, '0' for black to '3' for white (255 / 85 = 3), the form of the rows
      // in the files.
      for (int x = 0; x < GrayPlane::kWidth; ++x) row += static_cast<char>('0' + out.At(x, y) / 85);
      ASSERT_EQ(row, expected[y]) << "row " << y;
    }
  }
}

TEST(ThresholdMatrices, BayerIsTheRecursiveMatrix) {
  const std::vector<std::uint16_t> bayer4{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  EXPECT_EQ(BayerMatrix(4).rank, bayer4);
  const ThresholdMatrix bayer8 = BayerMatrix(8);
  ASSERT_EQ(bayer8.size, 8);
  // Each 2 x 2 quarter of the 8 x 8 matrix is the 4 x 4 one, scaled by 4 and offset.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The division drops the offset of 0 to 3. Cell (1, 0) has rank 8 in the 4 x 4 matrix, so
      // its 8 x 8 rank has to be one of 32 to 35.
      EXPECT_EQ(bayer8.rank[y * 8 + x] / 4, bayer4[(y % 4) * 4 + x % 4]);
    }
  }
}

// The least toroidal distance between any two of the cells ranked below `count`.
double LeastDistance(const ThresholdMatrix& m, int count) {
  std::vector<std::pair<int, int>> points;
  for (int p = 0; p < m.size * m.size; ++p) {
    if (m.rank[p] < count) points.emplace_back(p % m.size, p / m.size);
  }
  // No wrapped distance reaches the matrix size, so this start value is replaced by the first pair
  // and remains only when there are fewer than two points.
  double least = m.size;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const int dx = std::abs(points[i].first - points[j].first);
      const int dy = std::abs(points[i].second - points[j].second);
      // The matrix repeats edge to edge, so the shorter way round counts: in a size of 64, columns
      // 1 and 62 are 61 apart directly but 3 across the edge.
      least = std::min(least, std::hypot(std::min(dx, m.size - dx), std::min(dy, m.size - dy)));
    }
  }
  return least;
}

TEST(ThresholdMatrices, BlueNoiseIsAnEvenPermutationMadeTheSameEveryTime) {
  const ThresholdMatrix& blue = BlueNoise64();
  ASSERT_EQ(blue.size, 64);
  std::vector<std::uint16_t> sorted = blue.rank;
  std::sort(sorted.begin(), sorted.end());
  for (int r = 0; r < 64 * 64; ++r) ASSERT_EQ(sorted[r], r);
  // Runs the construction again and compares it with the matrix already held, so any dependence on
  // changing state would show.
  EXPECT_EQ(VoidAndClusterRanks(64), blue.rank);
  // The same matrix in every build and on every machine: its first ranks, pinned.
  EXPECT_EQ(std::vector<std::uint16_t>(blue.rank.begin(), blue.rank.begin() + 8),
            (std::vector<std::uint16_t>{2082, 1387, 217, 3953, 2706, 1301, 3823, 2978}));
  // Blue noise spreads every set of lowest ranks evenly: at 1/16 of the cells (a mean spacing
  // of 4) no two points are neighbours, and at 1/4 (spacing 2) none touch.
  EXPECT_GE(LeastDistance(blue, 64 * 64 / 16), 2.0);
  EXPECT_GE(LeastDistance(blue, 64 * 64 / 4), 1.0);
}

}  // namespace
}  // namespace zektrel
