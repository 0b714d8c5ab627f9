// The window's corners dragged in the source view, through the workspace, against zkt's --crop;
// the part of the picture compared with the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/zektrel_file.h"
#include "engine/frame.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

class FrameCornerTest : public ::testing::Test {
 public:
  FrameCornerTest() {
    const auto kind = test::JpegKind::Baseline444;
    const std::vector<std::uint8_t> jpeg =
        test::EncodeJpeg(kind, 300, 240, test::TestCard(kind, 300, 240));
    WriteBytes(photo, std::string(jpeg.begin(), jpeg.end()));
    workspace.OpenFile(photo);
    workspace.SetFrame(Crop{60, 50, 160});  // 160 x 111, room on every side
  }

  LevelImage ZktCropAsShown() {
    const FrameRect& f = *window.shownFrame;
    const std::string out = folder.Path("zkt.zkt");
    const test::ZktRun run = test::RunZktBinary(
        {"convert", photo, "-f", "-o", out, "--crop",
         std::to_string(f.x) + "," + std::to_string(f.y) + "," + std::to_string(f.width)});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadZektrel(out).image;
  }

  TempFolder folder;
  const std::string photo = folder.Path("photo.jpg");
  FakeWindow window;
  Workspace workspace{window};
};

TEST_F(FrameCornerTest, TheOppositeCornerStaysAndTheWindowReachesThePointer) {
  using Corner = Workspace::Corner;
  ASSERT_EQ(*window.shownFrame, (FrameRect{60, 50, 160, 111}));
  struct Case {
    const char* name;
    Corner corner;
    int x, y;
    FrameRect expected;
  };
  const Case cases[] = {
      // Right and down: 200 columns reach x = 259; 111 rows would, but the width decides.
      {"bottom-right wider", Corner::BottomRight, 259, 100, {60, 50, 200, 138}},
      // Down decides: row 210 needs 161 rows, so W = 16 x 160 / 11 rounded up = 233.
      {"bottom-right taller", Corner::BottomRight, 100, 210, {60, 50, 233, 161}},
      // Up from the bottom-right corner (220, 161) kept: 131 rows reach row 30, at W = 190.
      {"top-left", Corner::TopLeft, 40, 30, {30, 30, 190, 131}},
      // Right from the bottom-left corner (60, 161): 180 columns reach x = 239.
      {"top-right", Corner::TopRight, 239, 40, {60, 37, 180, 124}},
      {"bottom-left", Corner::BottomLeft, 20, 60, {20, 50, 200, 138}},
      // Smaller than the screen: 128 wide at least, the corner still fixed.
      {"shrunk to the least", Corner::BottomRight, 70, 60, {60, 50, 128, 88}},
      // Past the picture's edge: as large as fits beyond the fixed corner (240 - 50 rows).
      {"past the edge", Corner::BottomRight, 900, 900, {60, 50, 240, 166}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.SetFrame(Crop{60, 50, 160});
    workspace.DragCorner(c.corner, c.x, c.y);
    EXPECT_EQ(*window.shownFrame, c.expected);
    EXPECT_EQ(*window.shownImage, ZktCropAsShown());
  }
}

// 変換前と並べる: the part of the picture the result shows.
TEST_F(FrameCornerTest, TheComparedPartIsTheWindowOrTheFittedPictureOnItsPad) {
  ASSERT_TRUE(window.shownBefore);
  EXPECT_EQ(*window.shownBefore, *window.shownFrame);
  workspace.FitChanged(true);
  workspace.PadChanged(40);
  // 300 x 240 is taller than 16 : 11: the pad widens it to 349 columns, 24 of them on the left.
  EXPECT_EQ(*window.shownBefore, (FrameRect{-24, 0, 349, 240}));
  EXPECT_EQ(window.shownBeforePad, 40);
}

}  // namespace
}  // namespace zektrel
