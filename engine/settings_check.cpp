/*
 * Checks a whole set of conversion settings and reports two things: the first reason to refuse it,
 * and the changed settings that would have no effect. ReviewSettings takes the refusal from
 * Refusal, then compares the table rows with a default ConversionSettings and with what the chosen
 * level method reads. The two results do not depend on each other, so a refused set still gets its
 * list of unused settings.
 */
#include "engine/settings_check.h"

#include "engine/adjustment_tables.h"
#include "engine/setting_tables.h"

namespace zektrel {
namespace {

SettingName NameOf(const AdjustmentLabel& label) { return {label.option, label.caption}; }

// The anchor's name, as zkt writes its short flag.
SettingName AnchorName() {
  // Without a comma find gives npos, and substr then keeps the whole option.
  return {kAnchors.option.substr(0, kAnchors.option.find(',')), kAnchors.caption};
}

// The black point's row, the one to change when it is not below the white point.
SettingName BlackPoint() {
  for (const NumberRow& row : kNumberRows) {
    if (row.label.option == "--black") return NameOf(row.label);
  }
  return {};
}

template <class Row>
bool Changed(const Row& row, const ConversionSettings& settings) {
  return row.get(settings) != row.get(ConversionSettings{});
}

std::optional<SettingsRefusal> Refusal(const ConversionSettings& settings) {
  using Kind = SettingsRefusal::Kind;
  if (settings.brightness < 0 || settings.brightness > kMaxBrightness) {
    return SettingsRefusal{Kind::OutOfRange, kBrightnessName};
  }
  for (const NumberRow& row : kNumberRows) {
    const double value = row.get(settings);
    // Written as a negated test so that NaN, which fails both comparisons, is refused.
    if (!(value >= row.min && value <= row.max)) {
      return SettingsRefusal{Kind::OutOfRange, NameOf(row.label)};
    }
  }
  // Equal points are refused too: 100 and 100 would leave no span to stretch.
  if (settings.tone.black >= settings.tone.white) {
    return SettingsRefusal{Kind::BlackNotBelowWhite, BlackPoint()};
  }
  for (std::size_t k = 1; k < settings.display.codes.size(); ++k) {
    if (settings.display.codes[k] <= settings.display.codes[k - 1]) {
      return SettingsRefusal{Kind::DisplayNotRising, NameOf(kDisplayLabel)};
    }
  }
  return std::nullopt;
}

}  // namespace

SettingsReview ReviewSettings(const ConversionSettings& settings, const Framing& framing,
                              std::uint32_t seed) {
  SettingsReview review;
  review.refusal = Refusal(settings);
  const MethodReads reads = kLevelMethods.RowOf(settings.levelMethod).reads;
  auto unusedByMethod = [&](const auto& row) {
    // A row whose readBy is null is tied to no level method and is never reported here.
    if (row.readBy != nullptr && !(reads.*row.readBy) && Changed(row, settings)) {
      review.unused.push_back({NameOf(row.label), UnusedSetting::Cause::LevelMethod});
    }
  };
  for (const NumberRow& row : kNumberRows) unusedByMethod(row);
  for (const FlagRow& row : kFlagRows) unusedByMethod(row);
  if (!reads.display && settings.display != DisplayModel{}) {
    review.unused.push_back({NameOf(kDisplayLabel), UnusedSetting::Cause::LevelMethod});
  }
  if (!reads.generator && seed != 0) {
    review.unused.push_back({kSeedName, UnusedSetting::Cause::LevelMethod});
  }
  // When both crop and fit are set, only Crop is given as the cause.
  if (settings.anchor != ConversionSettings{}.anchor && (framing.crop || framing.fit)) {
    review.unused.push_back(
        {AnchorName(), framing.crop ? UnusedSetting::Cause::Crop : UnusedSetting::Cause::Fit});
  }
  return review;
}

}  // namespace zektrel
