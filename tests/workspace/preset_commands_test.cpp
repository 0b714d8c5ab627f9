// 設定 → 名前を付けて保存 / 読み込み through the workspace, each preset against zkt's --preset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datafile/zektrel_file.h"
#include "presets/preset_store.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

// The presets go to a configuration folder of the test's own, for the workspace and zkt alike.
class PresetCommandsTest : public ::testing::Test {
 public:
  PresetCommandsTest() {
    setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
    const auto kind = test::JpegKind::Baseline444;
    const std::vector<std::uint8_t> jpeg =
        test::EncodeJpeg(kind, 300, 240, test::TestCard(kind, 300, 240));
    WriteBytes(photo, std::string(jpeg.begin(), jpeg.end()));
  }
  ~PresetCommandsTest() override { unsetenv("XDG_CONFIG_HOME"); }

  LevelImage Zkt(std::vector<std::string> flags) {
    const std::string out = folder.Path("zkt.zkt");
    std::vector<std::string> args = {"convert", photo, "-f", "-o", out};
    args.insert(args.end(), flags.begin(), flags.end());
    const test::ZktRun run = test::RunZktBinary(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadZektrel(out).image;
  }

  // A look changed in every kind of setting, the framing included.
  void ChooseLook() {
    window.settings.levelMethod = LevelMethod::Atkinson;
    window.settings.brightness = 120;
    window.settings.tone.gamma = 1.3;
    window.settings.tone.sharpen = 40;
    window.settings.display.codes = {0, 70, 160, 255};
    workspace.TurnPicture(kTurnRight);
    workspace.TurnPicture(kMirrorLeftRight);
    workspace.FitChanged(true);
    workspace.PadChanged(90);
  }

  TempFolder folder;
  const std::string photo = folder.Path("photo.jpg");
  FakeWindow window;
  Workspace workspace{window};
};

TEST_F(PresetCommandsTest, ASavedLookConvertsInZktAsInTheWindow) {
  workspace.OpenFile(photo);
  ChooseLook();
  window.presetReplies = {"窓の設定"};
  window.TakeLog();
  workspace.SavePresetMenu();
  EXPECT_EQ(window.TakeLog(), (std::vector<std::string>{"AskPresetName", "ReadSettings"}));
  EXPECT_EQ(window.presetLists.back(), std::vector<std::string>{});
  EXPECT_EQ(window.statuses.back(), kPresetSavedStatus + std::string("窓の設定"));

  const std::optional<Preset> saved = LoadPreset("窓の設定");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->settings, window.settings);
  EXPECT_EQ(saved->framing.turn, Then(kTurnRight, kMirrorLeftRight));
  EXPECT_TRUE(saved->framing.fit);
  EXPECT_EQ(saved->framing.pad, 90);
  EXPECT_EQ(*window.shownImage, Zkt({"--preset", "窓の設定"}));
}

// As zkt presets save warns, the window's status names a setting without effect, and saves it.
TEST_F(PresetCommandsTest, ASettingWithoutEffectIsNamedAndSaved) {
  window.settings.diffusion.strength = 50;  // uniform diffuses nothing
  window.presetReplies = {"弱め"};
  workspace.SavePresetMenu();
  EXPECT_EQ(window.statuses.back(),
            "設定を保存しました: 弱め  効果のない設定: 拡散の強さ (この原色方法では使われません)");
  EXPECT_EQ(LoadPreset("弱め")->settings.diffusion.strength, 50);
}

TEST_F(PresetCommandsTest, ALoadedPresetSetsTheControlsAndConvertsAsZktDoes) {
  Preset look;
  look.settings.levelMethod = LevelMethod::Bayer8;
  look.settings.tone.contrast = 30;
  look.settings.linear = false;
  look.framing.turn = kTurnLeft;
  look.framing.fit = true;
  look.framing.pad = 0;
  look.framing.enlarge = false;
  SavePreset("夜", look);
  SavePreset("昼", Preset{});
  workspace.OpenFile(photo);
  window.presetReplies = {"夜"};
  workspace.LoadPresetMenu();
  EXPECT_EQ(window.presetLists.back(), (std::vector<std::string>{"夜", "昼"}));
  EXPECT_EQ(window.settings, look.settings);
  ASSERT_TRUE(window.framingChoices);
  EXPECT_TRUE(window.framingChoices->fit);
  EXPECT_EQ(window.framingChoices->pad, 0);
  EXPECT_FALSE(window.framingChoices->enlarge);
  EXPECT_EQ(workspace.framing().fit, true);
  EXPECT_EQ(window.statuses.back(), kPresetLoadedStatus + std::string("夜"));
  EXPECT_EQ(*window.shownImage, Zkt({"--preset", "夜"}));
  EXPECT_EQ(*window.shownImage, Zkt({"-l", "bayer8", "--contrast", "30", "--no-linear", "--rotate",
                                     "270", "--fit", "--pad", "black", "--no-enlarge"}));

  // Without a picture the controls change and nothing is converted.
  FakeWindow empty;
  Workspace fresh{empty};
  empty.presetReplies = {"夜"};
  fresh.LoadPresetMenu();
  EXPECT_EQ(empty.settings, look.settings);
  EXPECT_FALSE(empty.shownImage);
}

TEST_F(PresetCommandsTest, ReplacingAPresetIsAskedFirst) {
  SavePreset("look", Preset{});
  window.settings.tone.invert = true;
  window.presetReplies = {"look"};
  window.confirmReplies = {false};
  workspace.SavePresetMenu();
  EXPECT_EQ(window.log.back(), "Confirm " + PresetReplaceQuestion("look"));
  EXPECT_EQ(LoadPreset("look"), Preset{});
  window.presetReplies = {"look"};
  window.confirmReplies = {true};
  workspace.SavePresetMenu();
  EXPECT_TRUE(LoadPreset("look")->settings.tone.invert);
}

TEST_F(PresetCommandsTest, WhatCannotBeSavedOrLoadedSaysWhy) {
  // A name that is no file name, in the window's words; nothing is written.
  window.presetReplies = {"a/b"};
  workspace.SavePresetMenu();
  EXPECT_EQ(window.log.back(), std::string("ShowMessage ") + kPresetSaveFailedMessage);
  EXPECT_EQ(window.details.back(), PresetNameReason(PresetNameFault::Slash));
  EXPECT_TRUE(PresetNames().empty());

  // Settings the engine refuses are not saved either.
  window.settings.tone.black = 200;
  window.settings.tone.white = 100;
  window.presetReplies = {"dark"};
  workspace.SavePresetMenu();
  EXPECT_EQ(window.details.back(), "黒点は白点より小さくしてください");
  EXPECT_TRUE(PresetNames().empty());

  // No preset yet: the message names the folder they would be in.
  window.TakeLog();
  workspace.LoadPresetMenu();
  EXPECT_EQ(window.TakeLog(),
            (std::vector<std::string>{std::string("ShowMessage ") + kNoPresetsMessage}));
  EXPECT_EQ(window.details.back(), PresetFolder());

  // A damaged file is named with its line and the reason; the controls stay as they were.
  SavePreset("broken", Preset{});
  WriteBytes(PresetFolder() + "/broken.toml", "gamma = 'bright'\n");
  const ConversionSettings before = window.settings;
  window.presetReplies = {"broken"};
  workspace.LoadPresetMenu();
  EXPECT_EQ(window.log.back(), std::string("ShowMessage ") + kPresetLoadFailedMessage);
  EXPECT_EQ(window.details.back(), PresetFolder() +
                                       "/broken.toml: line 1: \"gamma\" must be a number from 0.2 "
                                       "to 5");
  EXPECT_EQ(window.settings, before);
}

}  // namespace
}  // namespace zektrel
