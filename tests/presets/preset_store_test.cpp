/*
 * Checks how named presets are kept as TOML files in a per-user folder: where that folder lies,
 * which names it takes, what listing and loading give back, and how failures are reported. The
 * fixture points XDG_CONFIG_HOME at a temporary folder before each test, so the store works on
 * real files away from the user's own. Some tests write into that folder directly, to set up
 * damaged or foreign files that saving a preset would not leave there.
 */
#include "presets/preset_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace zektrel::test {
namespace {

// Each test has a configuration folder of its own.
class PresetStoreTest : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", config_.Root().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  std::string Folder() const { return config_ / "zektrel/presets"; }

  TempFolder config_;
};

TEST_F(PresetStoreTest, TheFolderFollowsXdgThenHome) {
  EXPECT_EQ(PresetFolder(), Folder());
  // A relative path is passed over, so the folder now comes from HOME.
  setenv("XDG_CONFIG_HOME", "relative/not/used", 1);
  // Copied into a string before HOME changes, since setenv may invalidate the text getenv points
  // to.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(PresetFolder(), "/home/someone/.config/zektrel/presets");
  setenv("HOME", home.c_str(), 1);
}

TEST_F(PresetStoreTest, SavedPresetsAreListedAndLoaded) {
  EXPECT_TRUE(PresetNames().empty());  // no folder yet
  // A preset that does not exist is an empty result; PresetError is kept for files that are there
  // but cannot be read.
  EXPECT_EQ(LoadPreset("film"), std::nullopt);
  Preset film;
  film.settings.levelMethod = LevelMethod::FloydSteinberg;
  film.settings.tone.gamma = 1.4;
  Preset poster;
  poster.framing.fit = true;
  SavePreset("film", film);
  SavePreset("ポスター", poster);
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"film", "ポスター"}));
  EXPECT_EQ(LoadPreset("film"), film);
  EXPECT_EQ(LoadPreset("ポスター"), poster);
  EXPECT_TRUE(PresetExists("film"));
  EXPECT_FALSE(PresetExists("films"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Folder() + "/film.toml"));

  SavePreset("film", poster);  // replaced
  EXPECT_EQ(LoadPreset("film"), poster);
  // Files that are no preset stay out of the list.
  WriteBytes(Folder() + "/notes.txt", "");
  WriteBytes(Folder() + "/.hidden.toml", "");
  // The extension alone is not enough: a directory is left out of the list, although loading it by
  // name throws.
  std::filesystem::create_directory(Folder() + "/folder.toml");
  EXPECT_EQ(PresetNames(), (std::vector<std::string>{"film", "ポスター"}));
}

TEST_F(PresetStoreTest, NamesThatAreNoFileNameAreRefused) {
  const std::pair<std::string, PresetNameFault> kFaults[] = {
      {"", PresetNameFault::Empty},
      {"a/b", PresetNameFault::Slash},
      {"..", PresetNameFault::Dot},
      {".look", PresetNameFault::Dot},
      {"tab\there", PresetNameFault::Control},
      {std::string(kMaxPresetNameBytes + 1, 'x'), PresetNameFault::TooLong},
  };
  for (const auto& [name, fault] : kFaults) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PresetNameFaultOf(name), fault);
    // Saving under a bad name throws, while loading one answers as for a preset that was never
    // saved.
    EXPECT_THROW(SavePreset(name, Preset{}), std::invalid_argument);
    EXPECT_EQ(LoadPreset(name), std::nullopt);
  }
  // The refused saves must fail before the folder is created.
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  // The length limit counts bytes and is inclusive: kMaxPresetNameBytes letters pass, one more is
  // TooLong.
  for (const std::string& name : std::vector<std::string>{"a", "film 2", "写真-明るめ",
                                                          std::string(kMaxPresetNameBytes, 'x')}) {
    EXPECT_EQ(PresetNameFaultOf(name), std::nullopt) << name;
  }
}

TEST_F(PresetStoreTest, ADamagedPresetNamesItsFile) {
  std::filesystem::create_directories(Folder());
  WriteBytes(Folder() + "/bad.toml", "levels = \"bayer8\"\nwhite = 300\n");
  try {
    LoadPreset("bad");
    ADD_FAILURE() << "loaded";
  } catch (const PresetError& error) {
    EXPECT_EQ(error.path(), Folder() + "/bad.toml");
    EXPECT_EQ(error.reason(), "line 2: \"white\" must be a whole number from 1 to 255");
  }
  // 102400 number signs make one valid TOML comment, so the refusal comes from the size and not
  // from the syntax.
  WriteBytes(Folder() + "/huge.toml", std::string(100 * 1024, '#'));
  EXPECT_THROW(LoadPreset("huge"), PresetError);
  std::filesystem::create_directory(Folder() + "/folder.toml");
  EXPECT_THROW(LoadPreset("folder"), PresetError);
}

TEST_F(PresetStoreTest, AFolderThatCannotBeMadeIsTheReason) {
  WriteBytes(config_ / "zektrel", "a file where the folder goes");
  try {
    SavePreset("film", Preset{});
    ADD_FAILURE() << "saved";
  } catch (const PresetError& error) {
    // The error names the folder that could not be made, not the film.toml that would have gone
    // into it.
    EXPECT_EQ(error.path(), Folder());
    EXPECT_FALSE(error.reason().empty());
  }
}

}  // namespace
}  // namespace zektrel::test
