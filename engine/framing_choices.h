#pragma once

#include <cstdint>

#include "engine/turn.h"

namespace zektrel {

// The turns and mirrors a user chooses, one row each: the name zkt takes (--rotate, --flip) and
// the caption of the window's button (none for the half turn, which is two quarter turns there).
struct TurnChoice {
  const char* name;
  Turn turn;
  const char* caption;
};

inline constexpr TurnChoice kRotations[] = {
    {"90", kTurnRight, "右に90°"},
    {"180", kTurnHalf, nullptr},
    {"270", kTurnLeft, "左に90°"},
};

inline constexpr TurnChoice kFlips[] = {
    {"h", kMirrorLeftRight, "左右反転"},
    {"v", kMirrorTopBottom, "上下反転"},
};

// The pad grays a fit can be laid on by name (--pad); any gray 0 to 255 by its number.
struct PadChoice {
  const char* name;
  std::uint8_t gray;
};

inline constexpr PadChoice kPads[] = {{"white", 255}, {"black", 0}};

}  // namespace zektrel
