#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"

namespace zektrel {

// A setting as both front ends name it: zkt's flag and the window's caption (empty where the
// window has no control for it).
struct SettingName {
  std::string_view option;
  std::string_view caption;

  bool operator==(const SettingName&) const = default;
};

// A set of settings no conversion is made with, and the setting to change.
struct SettingsRefusal {
  enum class Kind {
    OutOfRange,          // a number outside its row's range
    BlackNotBelowWhite,  // the black point at or above the white point leaves no grays
    DisplayNotRising,    // the display model's four grays must rise
  };
  Kind kind;
  SettingName setting;
};

// A setting changed from its default that nothing of this conversion reads.
struct UnusedSetting {
  enum class Cause {
    LevelMethod,  // the chosen level method does not read it
    Crop,         // the anchor places no window when the window is the user's
    Fit,          // nor when the whole picture is fitted
  };
  SettingName setting;
  Cause cause;
};

struct SettingsReview {
  std::optional<SettingsRefusal> refusal;
  std::vector<UnusedSetting> unused;  // in the tables' order
};

// The one check of a whole set of settings, before any conversion, that zkt and the window both
// make: what is refused, and what has no effect with the chosen level method or framing.
// `seed` is the dither generator's first state (0, its default, is never reported).
SettingsReview ReviewSettings(const ConversionSettings& settings, const Framing& framing,
                              std::uint32_t seed = 0);

// The settings outside the tables, as the review names them: the brightness, and the dither
// generator's first state (zkt's --seed; the window has none).
inline constexpr SettingName kBrightnessName{"-b", "明るさ"};
inline constexpr int kMaxBrightness = 200;
inline constexpr SettingName kSeedName{"--seed", ""};

}  // namespace zektrel
