#pragma once

#include <cstddef>
#include <iterator>

#include "engine/adjustment_tables.h"
#include "engine/framing_choices.h"

namespace zektrel {

// Where each choice lies in the array of numbers the page hands the module for a conversion:
// the three tables' positions, the brightness, the number rows and flag rows in their tables'
// order, the display's four grays, then the framing. The page reads these offsets from the
// generated settings.json, so both sides follow the tables.
inline constexpr std::size_t kAnchorAt = 0;
inline constexpr std::size_t kGrayAt = 1;
inline constexpr std::size_t kLevelAt = 2;
inline constexpr std::size_t kBrightnessAt = 3;
inline constexpr std::size_t kNumbersAt = 4;
inline constexpr std::size_t kFlagsAt = kNumbersAt + std::size(kNumberRows);
inline constexpr std::size_t kDisplayAt = kFlagsAt + std::size(kFlagRows);
inline constexpr std::size_t kAutoOrientAt = kDisplayAt + 4;
// The turn chosen after the picture's own: transpose, mirrorX, mirrorY (engine/turn.h).
inline constexpr std::size_t kTurnAt = kAutoOrientAt + 1;
inline constexpr std::size_t kCropAt = kTurnAt + 3;  // x, y, width (width 0: none)
inline constexpr std::size_t kFitAt = kCropAt + 3;
inline constexpr std::size_t kPadAt = kFitAt + 1;
inline constexpr std::size_t kEnlargeAt = kPadAt + 1;
inline constexpr std::size_t kSettingValues = kEnlargeAt + 1;

}  // namespace zektrel
