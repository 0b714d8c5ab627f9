#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/blue_noise.h"
#include "engine/display.h"
#include "engine/ordered.h"
#include "engine/setting_tables.h"
#include "tests/engine/gray_pictures.h"

namespace zektrel {
namespace {

// The level methods that match light against the display model, found in the table by family:
// a new kernel or matrix is tested by its row alone.
std::vector<LevelMethodRow> DisplayMethods() {
  std::vector<LevelMethodRow> methods;
  for (const LevelMethodRow& row : kLevelMethods.rows) {
    if (row.family != LevelFamily::Original) methods.push_back(row);
  }
  return methods;
}

// How far a flat field's mean light may be off, in level steps: a diffused field within 1 %;
// the nearest level up to half a step; Atkinson passes on only 3/4 of each error, so a field may
// settle up to 1/8 step off; an ordered field within half a threshold step of its matrix; the
// search leaves out dots too sparse to merge at one pixel's blur, within 1/25 step of a level.
double LightTolerance(std::string_view name) {
  const std::pair<std::string_view, double> exceptions[] = {
      {"nearest", 0.5},      {"atkinson", 0.125},       {"bayer4", 1.0 / 32},
      {"bayer8", 1.0 / 128}, {"blue-noise", 1.0 / 128}, {"optimized", 0.04}};
  for (const auto& [method, tolerance] : exceptions) {
    if (method == name) return tolerance;
  }
  return 0.01;
}

LevelImage Render(const LevelMethodRow& method, const GrayPlane& gray, const DisplayModel& display,
                  bool linear, DiffusionOptions diffusion = {}) {
  GrayAverages averages;
  averages.mean = gray;
  ConversionSettings settings;
  settings.levelMethod = method.value;
  settings.display = display;
  settings.linear = linear;
  settings.diffusion = diffusion;
  DitherGenerator dither;
  LevelImage out;
  method.pass(averages, settings, dither, out);
  return out;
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
  const DisplayModel odd{{12, 60, 190, 240}};
  for (const LevelMethodRow& method : DisplayMethods()) {
    for (const bool linear : {true, false}) {
      SCOPED_TRACE(std::string(method.label.name) + (linear ? " linear" : " codes"));
      const LevelImage out = Render(method, Pattern(), odd, linear);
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
  for (const LevelMethodRow& method : DisplayMethods()) {
    SCOPED_TRACE(method.label.name);
    // The search takes some 20 ms a field: every fifth gray, which lands on each level and
    // beside it, where it leaves dots out.
    const int every = method.family == LevelFamily::Search ? 5 : 1;
    for (int code = 0; code < 256; code += every) {
      const double target = SrgbToLinear(code);
      const double mean =
          MeanLight(Render(method, Flat(static_cast<float>(code)), {}, true), scale);
      const int lower = scale.Lower(target);
      const double step = scale.Level(lower + 1) - scale.Level(lower);
      ASSERT_NEAR(mean, target, LightTolerance(method.label.name) * step) << "gray " << code;
    }
  }
}

// Each pixel one of the two levels around its own gray, on pictures where methods go wrong.
TEST(DisplayLevels, EveryPixelKeepsToTheTwoLevelsAroundIt) {
  for (const bool linear : {true, false}) {
    const LevelScale scale(DisplayModel{}, linear);
    for (const test::GrayPicture& picture : test::GrayPictures()) {
      for (const LevelMethodRow& method : DisplayMethods()) {
        SCOPED_TRACE(std::string(method.label.name) + " on " + picture.name +
                     (linear ? " linear" : " codes"));
        const LevelImage out = Render(method, picture.gray, {}, linear);
        for (int y = 0; y < LevelImage::kHeight; ++y) {
          for (int x = 0; x < LevelImage::kWidth; ++x) {
            const int lower = scale.Lower(scale.Working(picture.gray.At(x, y)));
            const int level = out.At(x, y) / 85;
            ASSERT_TRUE(level == lower || level == lower + 1) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(DisplayLevels, SerpentineAndStrengthChangeTheDiffusion) {
  const GrayPlane gray = Pattern();
  const LevelMethodRow& floyd = kLevelMethods.Named("floyd-steinberg");
  const auto diffuse = [&](DiffusionOptions options) {
    return Render(floyd, gray, {}, true, options);
  };
  const LevelImage serpentine = diffuse({});
  EXPECT_NE(diffuse({.serpentine = false}), serpentine);
  EXPECT_NE(diffuse({.strength = 50}), serpentine);
  // Nothing diffused is the nearest level everywhere.
  EXPECT_EQ(diffuse({.strength = 0}), Render(kLevelMethods.Named("nearest"), gray, {}, true));
}

// A flat field looks the same in its first rows as in the middle: the same levels, and the same
// light within the spread of the middle's rows (jarvis, stucki and atkinson once drew the first
// row as one level).
TEST(DisplayLevels, DiffusionDrawsTheFirstRowsAsTheMiddle) {
  const LevelScale scale(DisplayModel{}, true);
  for (const LevelMethodRow& method : DisplayMethods()) {
    if (method.family != LevelFamily::Diffusion) continue;
    SCOPED_TRACE(method.label.name);
    for (int code = 1; code < 255; ++code) {
      const LevelImage out = Render(method, Flat(static_cast<float>(code)), {}, true);
      const auto levels = [&](int first, int end) {
        std::set<int> seen;
        for (int y = first; y < end; ++y) {
          for (int x = 0; x < LevelImage::kWidth; ++x) seen.insert(out.At(x, y));
        }
        return seen;
      };
      const auto light = [&](int first, int end) {
        double sum = 0;
        for (int y = first; y < end; ++y) {
          for (int x = 0; x < LevelImage::kWidth; ++x) sum += scale.Level(out.At(x, y) / 85);
        }
        return sum / (LevelImage::kWidth * (end - first));
      };
      const double own = scale.Working(code);
      const int lower = scale.Lower(own);
      const double step = scale.Level(lower + 1) - scale.Level(lower);
      // Where one level is rare, two rows may hold none of it, in the middle too.
      const double place = (own - scale.Level(lower)) / step;
      if (place > 0.2 && place < 0.8) {
        ASSERT_EQ(levels(0, 2), levels(40, 42)) << "gray " << code;
      }
      ASSERT_NEAR(light(0, 4), light(40, 60), 0.05 * step) << "gray " << code;
    }
  }
}

// A file that cannot be opened gives an empty list rather than an error; the caller's check on the
// number of rows catches it before any row is indexed.
std::vector<std::string> ReadLevels(const std::string& name) {
  std::ifstream in(std::string(ZEKTREL_GOLDEN_DIR) + "/" + name + ".levels");
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Expected levels computed independently by golden/make_level_goldens.py: every method that
// diffuses or searches, and the Bayer matrix, so that any changed weight fails here.
TEST(DisplayLevels, MatchTheGoldenPatterns) {
  GrayPlane gray;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) {
      gray.At(x, y) = static_cast<float>((3 * x + 5 * y) % 256);
    }
  }
  std::vector<LevelMethodRow> pinned{kLevelMethods.Named("bayer4")};
  for (const LevelMethodRow& method : DisplayMethods()) {
    if (method.family == LevelFamily::Diffusion || method.family == LevelFamily::Search) {
      pinned.push_back(method);
    }
  }
  for (const LevelMethodRow& method : pinned) {
    std::string file = "pattern_" + std::string(method.label.name);
    std::ranges::replace(file, '-', '_');
    SCOPED_TRACE(file);
    const std::vector<std::string> expected = ReadLevels(file);
    ASSERT_EQ(expected.size(), std::size_t{GrayPlane::kHeight});
    const LevelImage out = Render(method, gray, {}, true);
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      std::string row;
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
