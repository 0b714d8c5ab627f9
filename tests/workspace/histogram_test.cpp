// The histogram under 黒点 / 白点 / 自動レベル補正, from the workspace's conversions.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

TEST(HistogramTest, CountsTheGraysTheToneWorksOnAndMarksItsPoints) {
  TempFolder folder;
  const std::string gray = folder.Path("gray.bmp");
  WriteGrayBmp(gray, 256, 176, 120);
  FakeWindow window;
  Workspace workspace{window};
  workspace.OpenFile(gray);
  ASSERT_TRUE(window.shownHistogram);
  const ToneHistogram& shown = *window.shownHistogram;
  EXPECT_EQ(std::accumulate(shown.counts.begin(), shown.counts.end(), 0), 128 * 88);
  EXPECT_EQ(shown.counts[120], 128 * 88);
  EXPECT_EQ(shown.black, 0);
  EXPECT_EQ(shown.white, 255);

  // The brightness comes before the tone: the grays move with it; the points are the tone's.
  window.settings.brightness = 50;
  window.settings.tone.black = 20;
  window.settings.tone.white = 200;
  workspace.Transform();
  EXPECT_EQ(window.shownHistogram->counts[60], 128 * 88);
  EXPECT_EQ(window.shownHistogram->black, 20);
  EXPECT_EQ(window.shownHistogram->white, 200);

  // With auto-levels the points are the grays it stretches between: here the one gray there is.
  window.settings.tone.autoLevels = 0.5;
  workspace.Transform();
  EXPECT_EQ(window.shownHistogram->black, 60);
  EXPECT_EQ(window.shownHistogram->white, 60);
}

}  // namespace
}  // namespace zektrel
