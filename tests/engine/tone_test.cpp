#include "engine/tone.h"

#include <gtest/gtest.h>

namespace zektrel {
namespace {

// Grays 40 .. 199 across the picture, a few dark and bright specks on top.
GrayPlane Ramp() {
  GrayPlane plane;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x)
      plane.At(x, y) = static_cast<float>(40 + 5 * (x / 4));
  }
  plane.At(3, 3) = 0;
  plane.At(9, 9) = 255;
  return plane;
}

GrayPlane Toned(GrayPlane plane, const ToneSettings& tone) {
  ApplyTone(plane, tone);
  return plane;
}

TEST(Tone, NeutralChangesNothing) {
  GrayPlane fractional = Ramp();
  // A fraction shows that neutral settings do not round the plane either.
  fractional.At(0, 0) = 12.25f;
  EXPECT_EQ(Toned(fractional, {}).value, fractional.value);
}

// What each control does to one gray (one setting changed from neutral each).
TEST(Tone, EachControlMovesTheGraysItShould) {
  struct Case {
    const char* name;
    ToneSettings tone;
    float from, to;
  };
  // Contrast +50 gives 127.5 + 2 * (167.5 - 127.5) = 207.5; gamma 2 gives 255 * sqrt(63.75 / 255)
  // = 127.5.
  const Case cases[] = {
      {"invert", {.invert = true}, 40, 215},
      {"black point", {.black = 40}, 40, 0},
      {"black point keeps white", {.black = 40}, 255, 255},
      {"white point", {.white = 200}, 200, 255},
      {"both points", {.black = 55, .white = 155}, 105, 127.5},
      {"contrast +50 doubles around mid-gray", {.contrast = 50}, 167.5, 207.5},
      {"contrast -100 quarters", {.contrast = -100}, 47.5, 107.5},
      {"gamma 2 lightens", {.gamma = 2.0}, 63.75, 127.5},
      {"gamma keeps black", {.gamma = 0.5}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrayPlane plane = Ramp();
    plane.At(0, 0) = c.from;
    EXPECT_NEAR(Toned(plane, c.tone).At(0, 0), c.to, 1e-3);
  }
}

TEST(Tone, AutoLevelsStretchesBetweenThePercentiles) {
  // The specks are fewer than 0.5 % of the pixels, so the ramp's own ends become black and white.
  const GrayPlane after = Toned(Ramp(), {.autoLevels = 0.5});
  EXPECT_EQ(after.At(0, 20), 0);
  EXPECT_EQ(after.At(127, 20), 255);
  // Column 64 holds 120, which is 80 of the 155 grays from 40 to 195: about 131.6.
  EXPECT_NEAR(after.At(64, 20), 255.0 * (40 + 5 * 16 - 40) / 155, 1e-3);
}

TEST(Tone, SharpenRaisesEdgesAndLeavesFlatAreas) {
  GrayPlane edge;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) edge.At(x, y) = x < 64 ? 80.0f : 160.0f;
  }
  const GrayPlane after = Toned(edge, {.sharpen = 100});
  EXPECT_EQ(after.At(10, 40), 80);
  EXPECT_EQ(after.At(120, 40), 160);
  EXPECT_LT(after.At(63, 40), 80);
  EXPECT_GT(after.At(64, 40), 160);
  // The bright side starts at 160, which leaves room below 255 for the two strengths to differ.
  const GrayPlane stronger = Toned(edge, {.sharpen = 200});
  EXPECT_GT(stronger.At(64, 40), after.At(64, 40));
}

// The points the histogram marks are those the tone stretches between: they become black and
// white.
TEST(Tone, TonePointsAreWhereTheToneStretches) {
  const GrayPlane ramp = Ramp();
  EXPECT_EQ(TonePoints(ramp, {.black = 30, .white = 220}), std::make_pair(30.0, 220.0));
  const ToneSettings autoLevels{.autoLevels = 2.0};
  const auto [black, white] = TonePoints(ramp, autoLevels);
  EXPECT_GT(black, 0);  // the dark speck is left out
  EXPECT_LT(white, 255);
  GrayPlane ends = ramp;
  ends.At(0, 0) = static_cast<float>(black);
  ends.At(1, 0) = static_cast<float>(white);
  const GrayPlane toned = Toned(ends, autoLevels);
  EXPECT_NEAR(toned.At(0, 0), 0, 1e-3);
  EXPECT_NEAR(toned.At(1, 0), 255, 1e-3);
}

}  // namespace
}  // namespace zektrel
