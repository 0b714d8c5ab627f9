// The window's framing commands through the workspace, each against zkt given the same numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datafile/zektrel_file.h"
#include "engine/turn.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

class FramingTest : public ::testing::Test {
 public:
  FramingTest() {
    const auto kind = test::JpegKind::Baseline444;
    const std::vector<std::uint8_t> jpeg =
        test::EncodeJpeg(kind, 300, 240, test::TestCard(kind, 300, 240));
    WriteBytes(photo, std::string(jpeg.begin(), jpeg.end()));
    workspace.OpenFile(photo);
  }

  // What zkt makes of the photo (or another picture) with `flags`.
  LevelImage Zkt(std::vector<std::string> flags) { return Zkt(photo, std::move(flags)); }
  LevelImage Zkt(const std::string& picture, std::vector<std::string> flags) {
    const std::string out = folder.Path("zkt.zkt");
    std::vector<std::string> args = {"convert", picture, "-f", "-o", out};
    args.insert(args.end(), flags.begin(), flags.end());
    const test::ZktRun run = test::RunZktBinary(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadZektrel(out).image;
  }

  // zkt's --crop with the numbers the window shows.
  LevelImage ZktCropAsShown(std::vector<std::string> flags = {}) {
    const FrameRect& f = *window.shownFrame;
    flags.insert(flags.end(), {"--crop", std::to_string(f.x) + "," + std::to_string(f.y) + "," +
                                             std::to_string(f.width)});
    return Zkt(flags);
  }

  TempFolder folder;
  const std::string photo = folder.Path("photo.jpg");
  FakeWindow window;
  Workspace workspace{window};
};

// A wide picture's anchor window spans every row with its bands' shared last row beyond them:
// zkt takes it as a crop, and moving it where it cannot go leaves the picture as it was.
TEST_F(FramingTest, AWidePicturesAnchorWindowIsACropAndStaysPut) {
  const auto kind = test::JpegKind::Baseline444;
  const std::string wide = folder.Path("wide.jpg");
  const std::vector<std::uint8_t> jpeg =
      test::EncodeJpeg(kind, 320, 200, test::TestCard(kind, 320, 200));
  WriteBytes(wide, std::string(jpeg.begin(), jpeg.end()));
  workspace.OpenFile(wide);
  ASSERT_TRUE(window.shownFrame);
  EXPECT_EQ(*window.shownFrame, (FrameRect{14, 0, 291, 200}));
  const LevelImage anchored = *window.shownImage;
  const auto crop = [&](const FrameRect& f) {
    return std::to_string(f.x) + "," + std::to_string(f.y) + "," + std::to_string(f.width);
  };
  EXPECT_EQ(anchored, Zkt(wide, {"--crop", crop(*window.shownFrame)}));
  workspace.MoveFrame(14, 1);  // the arrow key down: there is no row below
  EXPECT_EQ(*window.shownFrame, (FrameRect{14, 0, 291, 200}));
  EXPECT_EQ(*window.shownImage, anchored);
}

TEST_F(FramingTest, TheWindowsRectangleIsZktsCrop) {
  // Opened: the largest window at the centre, the whole width and 207 of the 240 rows.
  ASSERT_TRUE(window.shownFrame);
  EXPECT_EQ(*window.shownFrame, (FrameRect{0, 16, 300, 207}));
  EXPECT_EQ(*window.shownImage, Zkt({}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());

  workspace.ZoomFrame(-3);  // 300 x 0.751: 225 wide, about the same centre
  EXPECT_EQ(*window.shownFrame, (FrameRect{38, 42, 225, 155}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());

  workspace.MoveFrame(41, 7);
  EXPECT_EQ(*window.shownFrame, (FrameRect{41, 7, 225, 155}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());

  workspace.MoveFrame(500, -20);  // dragged past the edge: it stops there
  EXPECT_EQ(*window.shownFrame, (FrameRect{75, 0, 225, 155}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());

  workspace.SetFrame(Crop{3, 5, 129});  // typed
  EXPECT_EQ(*window.shownFrame, (FrameRect{3, 5, 129, 89}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());

  // An anchor puts the largest window back at its place.
  window.settings.anchor = Anchor::BottomRight;
  workspace.AnchorChosen();
  EXPECT_EQ(*window.shownFrame, (FrameRect{0, 33, 300, 207}));
  EXPECT_EQ(*window.shownImage, Zkt({"-a", "bottom-right"}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());
}

TEST_F(FramingTest, TurnsAndTheFitAreZkts) {
  workspace.TurnPicture(kTurnRight);
  EXPECT_EQ(*window.shownFrame, (FrameRect{0, 67, 240, 166}));  // 240 x 300 now
  EXPECT_EQ(*window.shownImage, Zkt({"--rotate", "90"}));
  workspace.MoveFrame(0, 90);
  EXPECT_EQ(*window.shownImage, ZktCropAsShown({"--rotate", "90"}));

  workspace.TurnPicture(kMirrorLeftRight);  // after the turn, as zkt does
  EXPECT_EQ(*window.shownImage, Zkt({"--rotate", "90", "--flip", "h"}));
  workspace.TurnPicture(kMirrorLeftRight);
  workspace.TurnPicture(kTurnLeft);  // undone: unturned again
  EXPECT_EQ(*window.shownImage, Zkt({}));

  workspace.FitChanged(true);
  EXPECT_EQ(window.shownFrame->width, 0);  // no window to draw
  EXPECT_EQ(*window.shownImage, Zkt({"--fit"}));
  workspace.FitChanged(false);
  EXPECT_EQ(*window.shownImage, Zkt({}));
}

// The keys step the window through MoveFrame and ZoomFrame from where it is shown: a pixel, ten,
// and one wheel step either way.
TEST_F(FramingTest, StepsFromTheShownWindowAreZktsCrop) {
  workspace.ZoomFrame(-1);  // 300 / 1.1: 273 wide
  const FrameRect zoomed = *window.shownFrame;
  EXPECT_EQ(zoomed, (FrameRect{14, 25, 273, 188}));
  workspace.MoveFrame(zoomed.x + 1, zoomed.y);
  EXPECT_EQ(*window.shownFrame, (FrameRect{15, 25, 273, 188}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());
  workspace.MoveFrame(window.shownFrame->x, window.shownFrame->y + 10);
  EXPECT_EQ(*window.shownFrame, (FrameRect{15, 35, 273, 188}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());
  workspace.ZoomFrame(1);  // the widest again, held within the picture
  EXPECT_EQ(*window.shownFrame, (FrameRect{0, 26, 300, 207}));
  EXPECT_EQ(*window.shownImage, ZktCropAsShown());
}

TEST_F(FramingTest, TheFitsPadAndEnlargementAreZkts) {
  // Without the fit they change nothing yet.
  window.TakeLog();
  workspace.PadChanged(0);
  workspace.EnlargeChanged(false);
  EXPECT_EQ(window.TakeLog(), std::vector<std::string>{});
  workspace.EnlargeChanged(true);

  // 300 x 240 is taller than 16 : 11: pad columns left and right.
  workspace.FitChanged(true);
  const LevelImage black = Zkt({"--fit", "--pad", "black"});
  EXPECT_EQ(*window.shownImage, black);
  workspace.PadChanged(100);
  EXPECT_EQ(*window.shownImage, Zkt({"--fit", "--pad", "100"}));
  EXPECT_NE(*window.shownImage, black);

  // Smaller than the screen: enlarged twice, or kept at its size in the middle.
  const auto kind = test::JpegKind::Baseline444;
  const std::vector<std::uint8_t> jpeg =
      test::EncodeJpeg(kind, 40, 30, test::TestCard(kind, 40, 30));
  const std::string small = folder.Path("small.jpg");
  WriteBytes(small, std::string(jpeg.begin(), jpeg.end()));
  workspace.SetKeepSettings(true);  // the fit and its pad carry over to the next picture
  window.saveChangesReplies.push_back(SaveChoice::Discard);
  workspace.OpenFile(small);
  const LevelImage enlarged = Zkt(small, {"--fit", "--pad", "100"});
  EXPECT_EQ(*window.shownImage, enlarged);
  workspace.EnlargeChanged(false);
  EXPECT_EQ(*window.shownImage, Zkt(small, {"--fit", "--pad", "100", "--no-enlarge"}));
  EXPECT_NE(*window.shownImage, enlarged);
}

}  // namespace
}  // namespace zektrel
