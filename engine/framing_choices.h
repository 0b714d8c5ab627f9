#pragma once

#include <cstdint>

#include "engine/adjustment_tables.h"
#include "engine/setting_tables.h"
#include "engine/turn.h"

namespace zektrel {

// The framing choices, one row each, like the setting tables: the turns and mirrors (--rotate,
// --flip and the window's buttons; the half turn has no button, it is two quarter turns there),
// the named pad grays (--pad and the window's choice; any gray 0 to 255 by its number too) and
// the fit's options.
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
// Any other gray, by its number.
inline constexpr ChoiceLabel kPadByNumber{"0..255", "灰色", "余白の灰色: 0 (黒) ～ 255 (白)",
                                          "a gray by its number"};

// The fit and its options: zkt's flags and help, the window's captions and tool tips.
inline constexpr AdjustmentLabel kFitLabel{
    "--fit", "The whole picture, in its proportions, on a pad of one gray", "全体",
    "絵の全体を縦横比のまま 128 × 88 に収め、残りを余白で埋めます"};
inline constexpr AdjustmentLabel kPadLabel{"--pad", "The pad's gray for --fit (default white)",
                                           "余白", "全体を収めたときの余白の灰色"};
inline constexpr AdjustmentLabel kNoEnlargeLabel{
    "--no-enlarge",
    "With --fit, keep a picture smaller than the screen at its size instead of enlarging it by a "
    "whole factor",
    "拡大しない", "128 × 88 より小さい絵を整数倍に拡大せず、そのままの大きさで真ん中に置きます"};

}  // namespace zektrel
