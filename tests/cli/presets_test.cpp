// zkt's presets end to end: saved by `zkt presets save`, listed, and read by `convert --preset`
// with the options given beside it winning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "presets/preset.h"
#include "presets/preset_store.h"
#include "tests/cli/fixtures.h"
#include "tests/cli/run_zkt.h"

namespace zektrel::test {
namespace {

// zkt and the library look in a configuration folder of the test's own.
class ZktPresets : public testing::Test {
 protected:
  // The variable is set in the test's own process: RunZktBinary hands its environment on to zkt,
  // and LoadPreset and PresetFolder, called directly by the tests, see the same value. Both sides
  // thus work on one folder.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    photo_ = folder_ / "photo.jpg";
    WriteJpeg(photo_, 300, 200, 3);
  }
  // Later tests in this process must not be pointed at this test's folder.
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // Without an input given, RunZktBinary closes zkt's standard input at once, so a command that
  // read it would meet its end and not wait.
  ZktRun Zkt(std::vector<std::string> args) { return RunZktBinary(args); }

  // The .zkt zkt makes of the photo with `flags`.
  std::string Convert(std::vector<std::string> flags) {
    const std::string out = folder_ / "out.zkt";
    // -f lets call after call replace the same out.zkt; the bytes are read back before the next
    // call overwrites them.
    std::vector<std::string> args = {"convert", photo_, "-f", "-o", out};
    args.insert(args.end(), flags.begin(), flags.end());
    const ZktRun run = Zkt(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // A failed run gives an empty string, as EXPECT_EQ does not stop the test. Two failed
    // conversions would then compare equal, which is why the tests first assert that the expected
    // bytes are not empty.
    return run.status == 0 ? ReadBytes(out) : std::string();
  }

  // Returns void because ASSERT_EQ leaves the function with a plain return. It leaves only Save:
  // the test that called it goes on.
  void Save(const std::string& name, std::vector<std::string> flags) {
    std::vector<std::string> args = {"presets", "save", name};
    args.insert(args.end(), flags.begin(), flags.end());
    const ZktRun run = Zkt(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
  }

  TempFolder folder_;
  std::string photo_;
};

// Every kind of setting a preset holds: choices, numbers, switches, the display, the framing.
const std::vector<std::string> kLook = {
    "-a",       "top-left",        "-l",        "floyd-steinberg", "-b",
    "120",      "--gamma",         "1.4",       "--sharpen",       "30",
    "--invert", "--no-serpentine", "--display", "0,90,180,255",    "--rotate",
    "90",       "--flip",          "h",         "--fit",           "--pad",
    "128",
};

TEST_F(ZktPresets, APresetConvertsAsItsOptionsDo) {
  Save("look", kLook);
  const std::string direct = Convert(kLook);
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(Convert({"--preset", "look"}), direct);
  EXPECT_NE(Convert({}), direct);  // the preset is not the defaults
}

struct OverrideCase {
  // Serves as the trace and as the name the preset is saved under, so it has to be one that zkt
  // accepts: blanks and apostrophes are fine, a "/" is not.
  std::string name;
  std::vector<std::string> saved;    // the preset's options
  std::vector<std::string> beside;   // given beside --preset
  std::vector<std::string> same_as;  // what that converts as
};

// Options are merged setting by setting: --gamma 0.5 beside a preset of gamma 2 and contrast 30
// converts as gamma 0.5 with contrast 30. The last cases are settings that displace another one: a
// crop ends the preset's fit, a black point its auto-levels. The table is built from kLook before
// main, so kLook has to stay defined above it.
const OverrideCase kOverrides[] = {
    {"a choice",
     kLook,
     {"-l", "bayer8"},
     [] {
       // A copy of kLook with one value exchanged in place; the search relies on kLook holding
       // "floyd-steinberg".
       std::vector<std::string> look = kLook;
       *std::find(look.begin(), look.end(), "floyd-steinberg") = "bayer8";
       return look;
     }()},
    {"a number",
     {"--gamma", "2", "--contrast", "30"},
     {"--gamma", "0.5"},
     {"--gamma", "0.5", "--contrast", "30"}},
    {"a switch of the preset stays",
     {"--invert"},
     {"-l", "atkinson"},
     {"--invert", "-l", "atkinson"}},
    {"the flip alone",
     {"--rotate", "90", "--flip", "h"},
     {"--flip", "v"},
     {"--rotate", "90", "--flip", "v"}},
    {"a pad beside a preset's fit", {"--fit"}, {"--pad", "black"}, {"--fit", "--pad", "black"}},
    {"a crop beside a preset's fit",
     {"--fit", "-l", "stucki"},
     {"--crop", "10,10,200"},
     {"--crop", "10,10,200", "-l", "stucki"}},
    {"a black point beside a preset's auto-levels",
     {"--auto-levels", "2"},
     {"--black", "40"},
     {"--black", "40"}},
};

TEST_F(ZktPresets, OptionsGivenBesideThePresetWin) {
  for (const OverrideCase& c : kOverrides) {
    SCOPED_TRACE(c.name);
    // Each case has a preset name of its own, so no save meets an existing preset and needs -f.
    Save(c.name, c.saved);
    std::vector<std::string> flags = {"--preset", c.name};
    flags.insert(flags.end(), c.beside.begin(), c.beside.end());
    const std::string expected = Convert(c.same_as);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Convert(flags), expected);
    EXPECT_NE(Convert({"--preset", c.name}), expected);  // the option beside it changed something
  }
}

TEST_F(ZktPresets, PresetsAreListedAndNotReplacedUnasked) {
  // With nothing saved yet the list is empty, and that is no error.
  ZktRun run = Zkt({"presets"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  Save("warm", {"--gamma", "1.2"});
  Save("明るめ", {"-b", "130"});
  run = Zkt({"presets"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "warm\n明るめ\n");

  run = Zkt({"presets", "save", "warm", "--gamma", "3"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("\"warm\" exists (-f replaces it)"), std::string::npos) << run.err;
  // The refused save must leave the stored preset as it was: gamma is still 1.2, not 3.
  EXPECT_EQ(LoadPreset("warm")->settings.tone.gamma, 1.2);
  // The preset is both read and replaced in one run, so its old settings must be taken in before
  // the file is written. Gamma 1.2 comes from the old one, bayer4 from the -l beside it.
  run = Zkt({"presets", "save", "warm", "-f", "--preset", "warm", "-l", "bayer4"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LoadPreset("warm")->settings.tone.gamma, 1.2);
  EXPECT_EQ(LoadPreset("warm")->settings.levelMethod, LevelMethod::Bayer4);
}

// A setting without effect is warned of as convert warns of it, and the preset is still saved
// with it (a later -l that reads it gives it its effect).
TEST_F(ZktPresets, SavingWarnsOfSettingsWithoutEffectAsConvertDoes) {
  struct Case {
    std::string name;
    std::vector<std::string> flags;
    std::string warning;  // the test's own words, convert's line
    // A plain function pointer is enough, since the lambdas in the table capture nothing. Each
    // looks at the loaded preset for the setting that the warning was about.
    bool (*kept)(const Preset&);
  };
  // The third case is the counterpart of the first: the same --strength 50 with atkinson, which
  // does use it, must bring no warning.
  const Case cases[] = {
      {"uniform",
       {"-l", "uniform", "--strength", "50"},
       "zkt: warning: --strength has no effect with -l uniform\n",
       [](const Preset& p) { return p.settings.diffusion.strength == 50; }},
      {"fitted",
       {"--fit", "-a", "top-left"},
       "zkt: warning: -a has no effect with --fit\n",
       [](const Preset& p) { return p.settings.anchor == Anchor::TopLeft && p.framing.fit; }},
      {"read",
       {"-l", "atkinson", "--strength", "50"},
       "",
       [](const Preset& p) { return p.settings.diffusion.strength == 50; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"presets", "save", c.name};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ZktRun saved = Zkt(args);
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, c.warning);
    std::vector<std::string> convert = {"convert", photo_, "-f", "-o", folder_ / "c.zkt"};
    convert.insert(convert.end(), c.flags.begin(), c.flags.end());
    // The same flags given to convert must print the very same line, or none where saving printed
    // none.
    EXPECT_EQ(Zkt(convert).err, saved.err);
    const std::optional<Preset> preset = LoadPreset(c.name);
    ASSERT_TRUE(preset);
    EXPECT_TRUE(c.kept(*preset));
  }
}

TEST_F(ZktPresets, AnUnknownNameIsAUsageErrorNamingIt) {
  // The name convert would give its output by itself, beside photo.jpg; it must hold nothing after
  // the failed runs.
  const std::string out = folder_ / "photo.zkt";
  ZktRun run = Zkt({"convert", photo_, "--preset", "nosuch"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "zkt: --preset: no preset is called \"nosuch\" ('zkt presets' lists them) (see 'zkt "
            "convert --help')\n");
  // A preset is kept as a file called after it, NAME.toml in the preset folder, so a "/" in the
  // name would lead to another folder.
  run = Zkt({"presets", "save", "a/b"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("a preset's name has no \"/\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("'zkt presets save --help'"), std::string::npos) << run.err;
  EXPECT_TRUE(ReadBytes(out).empty());
}

TEST_F(ZktPresets, ADamagedPresetNamesTheFileAndTheReason) {
  // Saving first makes zkt create the preset folder and the file, which is then overwritten by
  // hand.
  Save("broken", {});
  const std::string file = PresetFolder() + "/broken.toml";
  WriteBytes(file, "levels = 'bayer8'\ncontrast = 'high'\n");
  const ZktRun run = Zkt({"convert", photo_, "--preset", "broken"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zkt: " + file + ": line 2: \"contrast\" must be a whole number from -100 to 100\n");
  EXPECT_TRUE(ReadBytes(folder_ / "photo.zkt").empty());
}

}  // namespace
}  // namespace zektrel::test
