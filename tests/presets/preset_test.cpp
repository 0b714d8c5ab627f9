/*
 * Checks that a preset survives being written as TOML text and parsed again, and that bad text is
 * refused with its place and reason. The round-trip tests walk the engine's own setting tables, so
 * a row added there is covered without a change here. Since a round trip cannot notice a mistake
 * shared by writer and reader, other tests compare against fixed text, a fixture file and a table
 * of damaged inputs.
 */
#include "presets/preset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adjustment_tables.h"
#include "engine/framing_choices.h"
#include "engine/setting_tables.h"
#include "tests/support/temp_folder.h"

namespace zektrel::test {
namespace {

// Goes through text in memory; "test.toml" is only the name an error would carry, and no such file
// is needed.
Preset RoundTrip(const Preset& preset) { return ParsePreset(PresetText(preset), "test.toml"); }

TEST(PresetTest, EveryChoiceRowRoundTrips) {
  ForEachSettingTable([](const auto& table) {
    for (const auto& row : table.rows) {
      SCOPED_TRACE(std::string(row.label.name));
      Preset preset;
      // The table's field is a pointer to a member of the settings, so one loop body sets
      // whichever setting the table describes.
      preset.settings.*table.field = row.value;
      EXPECT_EQ(RoundTrip(preset), preset);
      // The choice must be stored under its name, in TOML's single-quoted form, and not as a
      // number.
      EXPECT_NE(PresetText(preset).find("'" + std::string(row.label.name) + "'"),
                std::string::npos);
    }
  });
}

TEST(PresetTest, EveryNumberRowRoundTripsAtItsEnds) {
  // Brightness has a row of its own outside kNumberRows, so it is added by hand.
  std::vector<const NumberRow*> rows{&kBrightnessRow};
  for (const NumberRow& row : kNumberRows) rows.push_back(&row);
  for (const NumberRow* row : rows) {
    // Both limits, then a value between them: 1.25 where the row allows decimals, 3 where it takes
    // whole numbers.
    for (const double value : {row->min, row->max, row->decimals > 0 ? 1.25 : 3.0}) {
      SCOPED_TRACE(std::string(row->label.option) + " " + std::to_string(value));
      Preset preset;  // black 0 and white 255 leave grays between either end and the other
      row->set(preset.settings, value);
      const Preset read = RoundTrip(preset);
      // Exact comparison of doubles is meant: the text must carry enough digits to give back the
      // same value.
      EXPECT_EQ(row->get(read.settings), value);
      EXPECT_EQ(read, preset);
    }
  }
}

TEST(PresetTest, NumbersAreWrittenAsTypedAndReadBackExactly) {
  Preset typed;
  typed.settings.tone.gamma = 1.4;
  // The newline in the searched text matters: it rules out a tail such as 1.3999999999999999 or
  // 1.40.
  EXPECT_NE(PresetText(typed).find("gamma = 1.4\n"), std::string::npos) << PresetText(typed);
  Preset precise;
  precise.settings.tone.gamma = 1.23456789012;
  EXPECT_EQ(RoundTrip(precise), precise);
}

TEST(PresetTest, EveryFlagRowRoundTripsBothWays) {
  for (const FlagRow& row : kFlagRows) {
    // Both states are tried because one of them equals the default and would pass even if the key
    // were never written.
    for (const bool on : {false, true}) {
      SCOPED_TRACE(std::string(row.label.option) + (on ? " on" : " off"));
      Preset preset;
      row.set(preset.settings, on);
      const Preset read = RoundTrip(preset);
      EXPECT_EQ(row.get(read.settings), on);
      EXPECT_EQ(read, preset);
    }
  }
}

TEST(PresetTest, EveryTurnAndFramingChoiceRoundTrips) {
  std::vector<Turn> turns{kUnturned};
  for (const TurnRow& row : kRotations) turns.push_back(row.value);
  for (const TurnRow& row : kFlips) turns.push_back(row.value);
  // A half turn followed by the left-right mirror equals the top-bottom mirror already taken from
  // kFlips, which is the one repeat among the nine.
  for (const TurnRow& row : kRotations) turns.push_back(Then(row.value, kMirrorLeftRight));
  ASSERT_EQ(turns.size(), 9u);  // the eight ways, the vertical mirror twice
  for (const Turn turn : turns) {
    // A turn splits into a rotation and a flip, and the rotation has to be applied first: after a
    // quarter turn, swapping the order gives a different picture.
    const auto [rotation, flip] = RotationAndFlip(turn);
    EXPECT_EQ(Then(rotation, flip), turn);
    Preset preset;
    preset.framing.turn = turn;
    EXPECT_EQ(RoundTrip(preset), preset);
  }
  for (const std::uint8_t pad : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}}) {
    Preset preset;
    preset.framing.fit = true;
    preset.framing.pad = pad;
    preset.framing.enlarge = false;
    EXPECT_EQ(RoundTrip(preset), preset);
  }
  Preset display;
  // The four codes must rise strictly; two neighbours one apart, as 3 and 4 here, are still
  // accepted.
  display.settings.display.codes = {3, 4, 200, 201};
  EXPECT_EQ(RoundTrip(display), display);
}

// The file's format is pinned by a file written by hand, so that writer and reader cannot drift
// apart together.
TEST(PresetTest, AHandWrittenFileGivesEverySetting) {
  const std::string path = std::string(ZEKTREL_PRESET_FIXTURES) + "/every_setting.toml";
  const Preset read = ParsePreset(ReadBytes(path), path);
  Preset expected;
  ConversionSettings& s = expected.settings;
  s.anchor = Anchor::BottomRight;
  s.grayMethod = GrayMethod::Mean;
  s.levelMethod = LevelMethod::Bayer8;
  s.brightness = 130;
  s.diffusion.strength = 75;
  s.tone = {.contrast = -20,
            .gamma = 1.8,
            .black = 12,
            .white = 240,
            .autoLevels = 0.5,
            .sharpen = 40,
            .invert = true};
  s.diffusion.serpentine = false;
  s.linear = false;
  s.linearReduce = true;
  s.display.codes = {10, 80, 160, 250};
  // Built in the same order as the split above, rotation and then mirror.
  expected.framing.turn = Then(kTurnLeft, kMirrorLeftRight);
  expected.framing.fit = true;
  expected.framing.pad = 128;
  expected.framing.enlarge = false;
  EXPECT_EQ(read, expected);
  // Writing the parsed preset again ties the writer to the same settings as the hand-written file.
  EXPECT_EQ(RoundTrip(read), read);
}

TEST(PresetTest, AKeyLeftOutKeepsItsDefault) {
  const Preset read = ParsePreset("levels = \"atkinson\"\n", "short.toml");
  Preset expected;
  expected.settings.levelMethod = LevelMethod::Atkinson;
  EXPECT_EQ(read, expected);
  // Empty text is a valid preset in which each setting has its default.
  EXPECT_EQ(ParsePreset("", "empty.toml"), Preset{});
}

// One text that must be refused; reason is a fragment that has to occur in the message, not the
// whole of it.
struct DamagedCase {
  std::string name;
  std::string text;
  std::string reason;
};

const DamagedCase kDamaged[] = {
    {"not TOML", "levels = \n", "line 1: "},
    {"not TOML further down", "anchor = \"center\"\ngamma = 1..5\n", "line 2: "},
    {"unknown key", "brightness = 100\nsharpness = 3\n",
     "line 2: no setting is called \"sharpness\""},
    {"unknown choice", "levels = \"no-such-method\"\n",
     "line 1: \"levels\" must be one of uniform, maxmin, dither"},
    {"choice by number", "anchor = 1\n", "\"anchor\" must be one of center, top-left"},
    {"number as text", "brightness = \"130\"\n",
     "\"brightness\" must be a whole number from 0 to 200"},
    {"out of range", "gamma = 7.5\n", "line 1: \"gamma\" must be a number from 0.2 to 5"},
    {"fraction for a whole number", "contrast = 2.5\n",
     "\"contrast\" must be a whole number from -100 to 100"},
    {"switch as a number", "invert = 1\n", "\"invert\" must be true or false"},
    {"display not rising", "display = [0, 85, 85, 255]\n",
     "\"display\" must be four rising whole numbers from 0 to 255"},
    {"display too short", "display = [0, 255]\n", "\"display\" must be four rising"},
    {"no such turn", "rotate = \"45\"\n", "\"rotate\" must be one of none, 90, 180, 270"},
    {"pad out of range", "pad = 300\n", "\"pad\" must be one of white, black or a gray"},
    {"black above white", "black = 200\nwhite = 100\n", "\"black\" must be below \"white\""},
};

TEST(PresetTest, ADamagedFileSaysWhereAndWhy) {
  for (const DamagedCase& c : kDamaged) {
    SCOPED_TRACE(c.name);
    try {
      ParsePreset(c.text, "/presets/look.toml");
      // Reached only if nothing was thrown; without it, text that parsed by mistake would pass
      // unnoticed.
      ADD_FAILURE() << "read";
    } catch (const PresetError& error) {
      EXPECT_EQ(error.path(), "/presets/look.toml");
      // rfind with position 0 can match only at the start, so this checks that what() begins with
      // the path.
      EXPECT_EQ(std::string(error.what()).rfind("/presets/look.toml: ", 0), 0u) << error.what();
      EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
    }
  }
}

}  // namespace
}  // namespace zektrel::test
