#include "engine/levels.h"

#include <algorithm>
#include <array>

#include "engine/extended.h"
#include "engine/extended_steps.h"
#include "engine/setting_tables.h"

namespace zektrel {

namespace {

// Four equal bands of the averages: 0-63, 64-127, 128-191, 192-255.
std::uint8_t Band(int t) { return static_cast<std::uint8_t>(85 * (t / 64)); }

}  // namespace

void ApplyLevels(const GrayAverages& averages, const ConversionSettings& settings,
                 DitherGenerator& dither, LevelImage& output) {
  kLevelMethods.RowOf(settings.levelMethod).pass(averages, settings, dither, output);
}

void UniformBands(const GrayAverages& averages, const ConversionSettings&, DitherGenerator&,
                  LevelImage& output) {
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) output.Set(x, y, Band(averages.At(x, y)));
  }
}

// Each pixel's uniform band, stretched between the lowest and highest average. A level below
// 0 (a band value at least one divisor below the lowest average) becomes 0, as one of 4 or more
// becomes 3, so every pixel keeps one of the four levels.
void StretchToRange(const GrayAverages& averages, const ConversionSettings&, DitherGenerator&,
                    LevelImage& output) {
  using Steps = ExtendedSteps<Extended>;
  const GrayRange& range = averages.range;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      const int band = Band(averages.At(x, y));
      const int level = std::clamp(Steps::MaxMinLevel(band, range.min, range.max), 0, 3);
      output.Set(x, y, static_cast<std::uint8_t>(85 * level));
    }
  }
}

// Each 2 x 2 block gets a total level near its mean brightness in steps of 22: near-white
// pixels stay white, mid pixels get at least level 1, and the rest of the budget is spread at
// random.
void DitherBlocks(const GrayAverages& averages, const ConversionSettings&, DitherGenerator& dither,
                  LevelImage& output) {
  constexpr int kWhiteFrom = 234;  // 255 - 256 / 12, rounded up
  for (int by = 0; by < LevelImage::kHeight / 2; ++by) {
    for (int bx = 0; bx < LevelImage::kWidth / 2; ++bx) {
      std::array<std::array<int, 2>, 2> level{};  // [row][column]
      int acc = 0;
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) acc += averages.At(2 * bx + c, 2 * by + r);
      }
      const int average = (acc + 3) / 4;
      int budget = (average + 21) / 22;
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
          const int t = averages.At(2 * bx + c, 2 * by + r);
          if (t >= kWhiteFrom) {
            level[r][c] = 3;
            budget -= 3;
          } else if (t >= 85) {
            level[r][c] = 1;
            budget -= 1;
          }
        }
      }
      while (budget > 0) {
        const int c = static_cast<int>(dither.Draw() * 2);
        const int r = static_cast<int>(dither.Draw() * 2);
        if (level[r][c] < 3) {
          ++level[r][c];
          --budget;
        }
      }
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
          output.Set(2 * bx + c, 2 * by + r, static_cast<std::uint8_t>(85 * level[r][c]));
        }
      }
    }
  }
}

}  // namespace zektrel
