// 元に戻す / やり直し and 初期値に戻す through the workspace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adjustment_tables.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

class LookHistoryTest : public ::testing::Test {
 public:
  LookHistoryTest() {
    const auto kind = test::JpegKind::Baseline444;
    const std::vector<std::uint8_t> jpeg =
        test::EncodeJpeg(kind, 300, 240, test::TestCard(kind, 300, 240));
    WriteBytes(photo, std::string(jpeg.begin(), jpeg.end()));
    WriteBytes(other, std::string(jpeg.begin(), jpeg.end()));
    workspace.OpenFile(photo);
  }

  // A control changed by the user: the window shows it, then tells the workspace.
  void Change(void (*change)(ConversionSettings&)) {
    change(window.settings);
    workspace.SettingsChanged();
  }

  TempFolder folder;
  const std::string photo = folder.Path("photo.jpg");
  const std::string other = folder.Path("other.jpg");  // the same size, where a crop would fit
  FakeWindow window;
  Workspace workspace{window};
};

TEST_F(LookHistoryTest, UndoAndRedoWalkTheChangesBothWays) {
  const LevelImage original = *window.shownImage;
  EXPECT_FALSE(workspace.CanUndo());
  Change([](ConversionSettings& s) { s.levelMethod = LevelMethod::Atkinson; });
  Change([](ConversionSettings& s) { s.tone.gamma = 2.0; });
  workspace.FitChanged(true);
  const LevelImage changed = *window.shownImage;
  ASSERT_NE(changed, original);

  workspace.Undo();  // the fit
  EXPECT_FALSE(workspace.framing().fit);
  ASSERT_TRUE(window.framingChoices);
  EXPECT_FALSE(window.framingChoices->fit);
  EXPECT_EQ(window.settings.tone.gamma, 2.0);
  workspace.Undo();  // the gamma
  EXPECT_EQ(window.settings.tone.gamma, 1.0);
  EXPECT_EQ(window.settings.levelMethod, LevelMethod::Atkinson);
  workspace.Undo();  // the method: the picture as it was opened, converted again
  EXPECT_EQ(window.settings, ConversionSettings{});
  EXPECT_EQ(*window.shownImage, original);
  EXPECT_FALSE(workspace.CanUndo());
  workspace.Undo();  // nothing more
  EXPECT_EQ(window.settings, ConversionSettings{});

  workspace.Redo();
  workspace.Redo();
  workspace.Redo();
  EXPECT_FALSE(workspace.CanRedo());
  EXPECT_EQ(window.settings.levelMethod, LevelMethod::Atkinson);
  EXPECT_EQ(window.settings.tone.gamma, 2.0);
  EXPECT_TRUE(workspace.framing().fit);
  EXPECT_EQ(*window.shownImage, changed);

  // A new change after an undo drops what was undone.
  workspace.Undo();
  Change([](ConversionSettings& s) { s.brightness = 150; });
  EXPECT_FALSE(workspace.CanRedo());
  workspace.Redo();
  EXPECT_FALSE(workspace.framing().fit);
  EXPECT_EQ(window.settings.brightness, 150);
}

TEST_F(LookHistoryTest, TurnsAreUndoneWithTheSettings) {
  const LevelImage upright = *window.shownImage;
  workspace.TurnPicture(kTurnRight);
  ASSERT_NE(*window.shownImage, upright);
  workspace.Undo();
  EXPECT_EQ(*window.shownImage, upright);
  workspace.Redo();
  EXPECT_NE(*window.shownImage, upright);
}

TEST_F(LookHistoryTest, EachMoveOfTheWindowIsOneStepAndADragIsOne) {
  const FrameRect anchors = *window.shownFrame;
  const LevelImage anchorsImage = *window.shownImage;
  workspace.SetFrame(Crop{20, 30, 200});  // X, Y and W typed
  workspace.MoveFrame(21, 30);            // an arrow key
  Change([](ConversionSettings& s) { s.levelMethod = LevelMethod::Atkinson; });
  // A drag: many moves of the pointer, then the button let go.
  workspace.FrameDragStarted();
  for (int x = 22; x <= 40; ++x) workspace.MoveFrame(x, 35);
  workspace.FrameDragEnded();
  workspace.FrameDragStarted();
  workspace.DragCorner(Workspace::Corner::BottomRight, 250, 200);
  workspace.DragCorner(Workspace::Corner::BottomRight, 260, 210);
  workspace.FrameDragEnded();
  workspace.ZoomFrame(-1);  // a wheel step
  const std::optional<Crop> last = workspace.framing().crop;
  const LevelImage lastImage = *window.shownImage;

  struct Back {
    std::optional<Crop> crop;
    LevelMethod method;
  };
  const Back steps[] = {
      {Crop{40, 35, 255}, LevelMethod::Atkinson},  // before the wheel: the handle's drag
      {Crop{40, 35, 200}, LevelMethod::Atkinson},  // the window's drag
      {Crop{21, 30, 200}, LevelMethod::Atkinson},  // before the drag
      {Crop{21, 30, 200}, LevelMethod::Uniform},   // the method
      {Crop{20, 30, 200}, LevelMethod::Uniform},   // the arrow key
      {std::nullopt, LevelMethod::Uniform},        // as opened: the anchor's window
  };
  for (const Back& step : steps) {
    workspace.Undo();
    EXPECT_EQ(workspace.framing().crop, step.crop);
    EXPECT_EQ(window.settings.levelMethod, step.method);
  }
  EXPECT_FALSE(workspace.CanUndo());
  EXPECT_EQ(*window.shownFrame, anchors);
  EXPECT_EQ(*window.shownImage, anchorsImage);
  for (std::size_t i = 0; i < std::size(steps); ++i) workspace.Redo();
  EXPECT_FALSE(workspace.CanRedo());
  EXPECT_EQ(workspace.framing().crop, last);
  EXPECT_EQ(*window.shownImage, lastImage);
}

TEST_F(LookHistoryTest, ATurnUndoneBringsBackTheWindowBeforeIt) {
  workspace.SetFrame(Crop{20, 30, 200});
  workspace.TurnPicture(kTurnRight);
  EXPECT_EQ(workspace.framing().crop, std::nullopt);  // the turned picture's anchor window
  workspace.Undo();
  EXPECT_EQ(workspace.framing().crop, (Crop{20, 30, 200}));
  EXPECT_EQ(*window.shownFrame, (FrameRect{20, 30, 200, 138}));
  workspace.Undo();
  EXPECT_EQ(workspace.framing().crop, std::nullopt);
  EXPECT_FALSE(workspace.CanUndo());
}

TEST_F(LookHistoryTest, AnotherPicturesHistoryHoldsNoWindowOfTheOneBefore) {
  workspace.SetKeepSettings(true);
  // Undone so far that a redo would move the window again, and a move still to undo.
  Change([](ConversionSettings& s) { s.levelMethod = LevelMethod::Atkinson; });
  workspace.SetFrame(Crop{20, 30, 200});
  Change([](ConversionSettings& s) { s.tone.gamma = 2.0; });
  workspace.MoveFrame(30, 40);
  workspace.Undo();  // the move
  workspace.Undo();  // the gamma
  ASSERT_EQ(workspace.framing().crop, (Crop{20, 30, 200}));

  window.saveChangesReplies.push_back(SaveChoice::Discard);
  workspace.OpenFile(other);
  const FrameRect anchors = *window.shownFrame;
  ASSERT_EQ(workspace.framing().crop, std::nullopt);
  // Only the looks are left: the gamma to redo, the method to undo, each one step.
  workspace.Redo();
  EXPECT_EQ(window.settings.tone.gamma, 2.0);
  EXPECT_EQ(workspace.framing().crop, std::nullopt);
  EXPECT_FALSE(workspace.CanRedo());
  workspace.Undo();
  EXPECT_EQ(window.settings.tone.gamma, 1.0);
  EXPECT_EQ(window.settings.levelMethod, LevelMethod::Atkinson);
  workspace.Undo();
  EXPECT_EQ(window.settings.levelMethod, LevelMethod::Uniform);
  EXPECT_EQ(workspace.framing().crop, std::nullopt);
  EXPECT_EQ(*window.shownFrame, anchors);
  EXPECT_FALSE(workspace.CanUndo());
}

// The EXIF choice shows another picture too (turned or not): its windows go with it.
TEST_F(LookHistoryTest, TheExifChoiceForgetsTheWindowsOfThePictureShownBefore) {
  workspace.SetFrame(Crop{20, 30, 200});
  workspace.AutoOrientChanged(false);
  EXPECT_EQ(workspace.framing().crop, std::nullopt);
  EXPECT_FALSE(workspace.CanUndo());
}

TEST_F(LookHistoryTest, EachGroupResetsItsOwnSettingsOnly) {
  Change([](ConversionSettings& s) {
    s.anchor = Anchor::TopLeft;
    s.grayMethod = GrayMethod::Mean;
    s.levelMethod = LevelMethod::Bayer4;
    s.brightness = 80;
    s.tone.contrast = 25;
    s.tone.invert = true;
    s.display.codes = {0, 60, 150, 255};
  });
  workspace.TurnPicture(kTurnLeft);
  workspace.FitChanged(true);
  workspace.PadChanged(0);
  using Group = Workspace::LookGroup;
  struct Case {
    Group group;
    void (*check)(const ConversionSettings&);
  };
  const Case cases[] = {
      {Group::Anchor, [](const ConversionSettings& s) { EXPECT_EQ(s.anchor, Anchor::Center); }},
      {Group::Gray,
       [](const ConversionSettings& s) { EXPECT_EQ(s.grayMethod, GrayMethod::Luminance); }},
      {Group::Levels,
       [](const ConversionSettings& s) { EXPECT_EQ(s.levelMethod, LevelMethod::Uniform); }},
      {Group::Brightness, [](const ConversionSettings& s) { EXPECT_EQ(s.brightness, 100); }},
      {Group::Quality,
       [](const ConversionSettings& s) {
         EXPECT_EQ(s.tone, ToneSettings{});
         EXPECT_EQ(s.display, DisplayModel{});
         for (const NumberRow& row : kNumberRows) {
           EXPECT_EQ(row.get(s), row.get(ConversionSettings{})) << row.label.option;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.group));
    const ConversionSettings before = window.settings;
    workspace.ResetGroup(c.group);
    c.check(window.settings);
    // Only this group changed: undone, the settings are as before.
    ConversionSettings rest = window.settings;
    workspace.Undo();
    EXPECT_EQ(window.settings, before);
    workspace.Redo();
    EXPECT_EQ(window.settings, rest);
    EXPECT_TRUE(workspace.framing().fit);
  }
  EXPECT_EQ(window.settings, ConversionSettings{});
  workspace.ResetGroup(Group::Framing);
  EXPECT_FALSE(workspace.framing().fit);
  EXPECT_EQ(workspace.framing().pad, Framing{}.pad);
  EXPECT_EQ(*window.shownImage, [&] {
    FakeWindow plain;
    Workspace fresh{plain};
    fresh.OpenFile(photo);
    return *plain.shownImage;
  }());
}

}  // namespace
}  // namespace zektrel
