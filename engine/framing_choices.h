#pragma once

#include <cstdint>

#include "engine/setting_tables.h"
#include "engine/turn.h"

namespace zektrel {

// The framing choices, one row each, like the setting tables: the turns and mirrors (--rotate,
// --flip and the window's buttons; the half turn has no button, it is two quarter turns there)
// and the named pad grays (--pad; any gray 0 to 255 by its number too).
struct TurnRow {
  Turn value;
  ChoiceLabel label;
};

inline constexpr TurnRow kRotations[] = {
    {kTurnRight, {"90", "右に90°", "絵を時計回りに90°回します", "a quarter turn clockwise"}},
    {kTurnHalf, {"180", "", "", "a half turn"}},
    {kTurnLeft, {"270", "左に90°", "絵を反時計回りに90°回します", "a quarter turn anticlockwise"}},
};

inline constexpr TurnRow kFlips[] = {
    {kMirrorLeftRight, {"h", "左右反転", "絵の左右を入れ替えます", "mirrored left to right"}},
    {kMirrorTopBottom, {"v", "上下反転", "絵の上下を入れ替えます", "mirrored top to bottom"}},
};

struct PadRow {
  std::uint8_t value;
  ChoiceLabel label;
};

inline constexpr PadRow kPads[] = {{255, {"white", "白", "", "a white pad"}},
                                   {0, {"black", "黒", "", "a black pad"}}};

}  // namespace zektrel
