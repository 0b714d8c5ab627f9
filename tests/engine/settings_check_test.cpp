// The one review of a set of settings both front ends make before converting: what it refuses,
// and that what it calls "no effect" really changes nothing (and the rest really does).
#include "engine/settings_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/adjustment_tables.h"
#include "engine/convert.h"
#include "engine/setting_tables.h"
#include "tests/engine/noise.h"

namespace zektrel {
namespace {

// A setting a level method may or may not read, changed from its default.
struct MethodSetting {
  SettingName name;
  // Points to the flag in MethodReads for this setting, so the test can ask any method's row with
  // `method.reads.*readBy`.
  bool MethodReads::*readBy;
  // Takes the seed beside the settings because the seed is not part of ConversionSettings.
  std::function<void(ConversionSettings&, std::uint32_t&)> change;
};

std::vector<MethodSetting> MethodSettings() {
  std::vector<MethodSetting> settings;
  for (const NumberRow& row : kNumberRows) {
    // A row without `readBy` does not depend on the level method, so this test has nothing to say
    // about it.
    if (row.readBy == nullptr) continue;
    settings.push_back({{row.label.option, row.label.caption},
                        row.readBy,
                        [&row](ConversionSettings& s, std::uint32_t&) {
                          // A setting at its minimum goes to its maximum, any other to one above
                          // the minimum. The value has to stay within the row's range, since the
                          // test expects no refusal.
                          row.set(s, row.get(s) == row.min ? row.max : row.min + 1);
                        }});
  }
  for (const FlagRow& row : kFlagRows) {
    if (row.readBy == nullptr) continue;
    settings.push_back(
        {{row.label.option, row.label.caption},
         row.readBy,
         [&row](ConversionSettings& s, std::uint32_t&) { row.set(s, row.flagged); }});
  }
  settings.push_back({{kDisplayLabel.option, kDisplayLabel.caption},
                      &MethodReads::display,
                      [](ConversionSettings& s, std::uint32_t&) {
                        // The codes have to rise from each to the next, or the review would refuse
                        // them as DisplayNotRising.
                        s.display.codes = {20, 60, 200, 230};
                      }});
  settings.push_back({kSeedName, &MethodReads::generator,
                      [](ConversionSettings&, std::uint32_t& seed) { seed = 12345; }});
  return settings;
}

LevelImage Convert(const ConversionSettings& settings, std::uint32_t seed) {
  // Made once and kept, as this runs for every pair of method and setting. The generator is new in
  // each call, so two pictures can differ through the settings and the seed alone.
  static const RgbImage source = test::Noise(301, 211, 5);
  LevelImage output;
  DitherGenerator dither(seed);
  ConvertImage(source.View(), settings, output, dither);
  return output;
}

// Each method's row says what it reads: a setting it does not read leaves every pixel as it
// was and is named by the review; one it reads changes the picture and is not named.
TEST(SettingsCheck, WhatAMethodDoesNotReadChangesNothingAndIsNamed) {
  for (const LevelMethodRow& method : kLevelMethods.rows) {
    ConversionSettings plain;
    plain.levelMethod = method.value;
    const LevelImage before = Convert(plain, 0);
    for (const MethodSetting& setting : MethodSettings()) {
      SCOPED_TRACE(std::string(method.label.name) + " " + std::string(setting.name.option));
      ConversionSettings changed = plain;
      std::uint32_t seed = 0;
      setting.change(changed, seed);
      const SettingsReview review = ReviewSettings(changed, Framing{}, seed);
      EXPECT_FALSE(review.refusal);
      // The cause has to match as well: a setting named for its crop or fit does not count as
      // unread by the method.
      const bool named = std::ranges::any_of(review.unused, [&](const UnusedSetting& unused) {
        return unused.setting == setting.name && unused.cause == UnusedSetting::Cause::LevelMethod;
      });
      // One flag decides both checks. If it is true, the review must not name the setting and the
      // picture must change; if false, the setting must be named and every pixel stay equal. A
      // wrong flag in a method's row therefore fails here.
      const bool reads = method.reads.*setting.readBy;
      EXPECT_EQ(named, !reads);
      EXPECT_EQ(Convert(changed, seed) == before, !reads);
    }
  }
}

TEST(SettingsCheck, TheAnchorHasNoEffectOnTheUsersWindowOrAFit) {
  Framing cropped, fitted;
  cropped.crop = Crop{0, 0, 200};
  fitted.fit = true;
  ConversionSettings settings;
  // Moved from its default, because the review does not name an anchor left at the default, as the
  // last check of this test shows.
  settings.anchor = Anchor::TopLeft;
  const struct {
    Framing framing;
    std::optional<UnusedSetting::Cause> cause;
  } cases[] = {
      {Framing{}, std::nullopt},
      {cropped, UnusedSetting::Cause::Crop},
      {fitted, UnusedSetting::Cause::Fit},
  };
  for (const auto& c : cases) {
    const SettingsReview review = ReviewSettings(settings, c.framing);
    // The count is exact, so a second setting named by mistake fails too, and the assertion stops
    // the test before `unused[0]` is read from an empty list.
    ASSERT_EQ(review.unused.size(), c.cause ? 1u : 0u);
    if (c.cause) {
      EXPECT_EQ(review.unused[0].setting.option, "-a");
      EXPECT_EQ(review.unused[0].setting.caption, "基準位置");
      EXPECT_EQ(review.unused[0].cause, *c.cause);
    }
  }
  EXPECT_TRUE(ReviewSettings(ConversionSettings{}, fitted).unused.empty());
}

TEST(SettingsCheck, RefusesSettingsThatLeaveNoPicture) {
  using Kind = SettingsRefusal::Kind;
  // An empty `kind` means the settings are accepted, and `option` is then not looked at. Otherwise
  // `option` is the one the refusal must name: for a black and white point in the wrong order that
  // is the black one.
  const struct {
    const char* what;
    std::function<void(ConversionSettings&)> change;
    std::optional<Kind> kind;
    std::string_view option;
  } cases[] = {
      {"defaults", [](ConversionSettings&) {}, std::nullopt, ""},
      {"black = white", [](ConversionSettings& s) { s.tone.black = s.tone.white = 100; },
       Kind::BlackNotBelowWhite, "--black"},
      {"black above white",
       [](ConversionSettings& s) {
         s.tone.black = 200;
         s.tone.white = 100;
       },
       Kind::BlackNotBelowWhite, "--black"},
      {"black just below white",
       [](ConversionSettings& s) {
         // The closest whole numbers that still pass: 99 lies below 100, while 100 and 100 above
         // are refused.
         s.tone.black = 99;
         s.tone.white = 100;
       },
       std::nullopt, ""},
      {"display flat",
       [](ConversionSettings& s) {
         // One pair of equal neighbours, 85 and 85, is enough for a refusal although the ends
         // still rise from 0 to 255.
         s.display.codes = {0, 85, 85, 255};
       },
       Kind::DisplayNotRising, "--display"},
      {"brightness 201", [](ConversionSettings& s) { s.brightness = 201; }, Kind::OutOfRange, "-b"},
      {"brightness -1", [](ConversionSettings& s) { s.brightness = -1; }, Kind::OutOfRange, "-b"},
      {"contrast 101", [](ConversionSettings& s) { s.tone.contrast = 101; }, Kind::OutOfRange,
       "--contrast"},
      {"gamma 0.1", [](ConversionSettings& s) { s.tone.gamma = 0.1; }, Kind::OutOfRange, "--gamma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionSettings settings;
    c.change(settings);
    const SettingsReview review = ReviewSettings(settings, Framing{});
    // Stops here when the two disagree, so that `review.refusal` is not read while empty.
    ASSERT_EQ(review.refusal.has_value(), c.kind.has_value());
    if (c.kind) {
      EXPECT_EQ(review.refusal->kind, *c.kind);
      EXPECT_EQ(review.refusal->setting.option, c.option);
    }
  }
}

}  // namespace
}  // namespace zektrel
