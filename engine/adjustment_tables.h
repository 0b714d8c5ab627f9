#pragma once

#include <string_view>

#include "engine/settings.h"

namespace zektrel {

// The settings given as a number or switched on and off, one row each, read by zkt (its option
// and help), the window (a control in the group "画質", laid out from the rows), the fuzzers and
// the tests. Every default is the row's neutral value.

struct AdjustmentLabel {
  std::string_view option;   // zkt's flag
  std::string_view help;     // zkt's help line
  std::string_view caption;  // the window's label
  std::string_view tip;      // the window's tool tip
};

struct NumberRow {
  AdjustmentLabel label;
  double min, max;
  int decimals;  // 0: whole numbers only
  // When not 0, the option may be given without a value, which then means this.
  double bare;
  double (*get)(const ConversionSettings&);
  void (*set)(ConversionSettings&, double);
  // What a level method must read for the setting to have an effect; none: every method reads it.
  bool MethodReads::*readBy;
};

struct FlagRow {
  AdjustmentLabel label;
  bool flagged;  // what zkt's flag sets; the window's check box shows the setting itself
  bool (*get)(const ConversionSettings&);
  void (*set)(ConversionSettings&, bool);
  bool MethodReads::*readBy;  // as a number row's
};

inline constexpr NumberRow kNumberRows[] = {
    {{"--strength", "Error diffusion: percent of each error passed on, 0 to 100", "拡散の強さ",
      "誤差拡散で隣の点に配る誤差の割合 (%)"},
     0,
     100,
     0,
     0,
     [](const ConversionSettings& s) -> double { return s.diffusion.strength; },
     [](ConversionSettings& s, double v) { s.diffusion.strength = static_cast<int>(v); },
     &MethodReads::diffusion},
    {{"--contrast", "Contrast about mid-gray, -100 to 100 (the slope is 4 to the power N/100)",
      "コントラスト", "中間の灰色を中心にした明暗の差 (-100〜100)"},
     -100,
     100,
     0,
     0,
     [](const ConversionSettings& s) -> double { return s.tone.contrast; },
     [](ConversionSettings& s, double v) { s.tone.contrast = static_cast<int>(v); },
     nullptr},
    {{"--gamma", "Gamma, 0.2 to 5; above 1 lightens the mid-tones", "ガンマ",
      "1 より大きいと中間の明るさが明るくなります"},
     0.2,
     5,
     2,
     0,
     [](const ConversionSettings& s) { return s.tone.gamma; },
     [](ConversionSettings& s, double v) { s.tone.gamma = v; },
     nullptr},
    {{"--black", "Black point: this gray and below become black, 0 to 254", "黒点",
      "この明るさ以下を黒にします"},
     0,
     254,
     0,
     0,
     [](const ConversionSettings& s) -> double { return s.tone.black; },
     [](ConversionSettings& s, double v) { s.tone.black = static_cast<int>(v); },
     nullptr},
    {{"--white", "White point: this gray and above become white, 1 to 255", "白点",
      "この明るさ以上を白にします"},
     1,
     255,
     0,
     0,
     [](const ConversionSettings& s) -> double { return s.tone.white; },
     [](ConversionSettings& s, double v) { s.tone.white = static_cast<int>(v); },
     nullptr},
    {{"--auto-levels",
      "Stretch between the darkest and brightest PERCENT of the pixels, 0 to 25 (0.5 when "
      "given alone); replaces --black and --white",
      "自動レベル補正",
      "最も暗い・明るい点をこの割合 (%) だけ除いて黒から白に広げます (0: しない)"},
     0,
     25,
     1,
     0.5,
     [](const ConversionSettings& s) { return s.tone.autoLevels; },
     [](ConversionSettings& s, double v) { s.tone.autoLevels = v; },
     nullptr},
    {{"--sharpen", "Unsharp mask of one pixel's radius, 0 to 200 percent", "シャープ",
      "輪郭を強調します (%)"},
     0,
     200,
     0,
     0,
     [](const ConversionSettings& s) -> double { return s.tone.sharpen; },
     [](ConversionSettings& s, double v) { s.tone.sharpen = static_cast<int>(v); },
     nullptr},
};

// The brightness, a number setting the window shows beside the methods rather than in 画質.
inline constexpr NumberRow kBrightnessRow{
    {"-b,--brightness", "Brightness in percent, 0 to 200", "明るさ", "変換前に掛ける明るさ (%)"},
    0,
    200,
    0,
    0,
    [](const ConversionSettings& s) -> double { return s.brightness; },
    [](ConversionSettings& s, double v) { s.brightness = static_cast<int>(v); },
    nullptr};

inline constexpr FlagRow kFlagRows[] = {
    {{"--no-serpentine", "Error diffusion: every row left to right instead of back and forth",
      "蛇行走査", "誤差拡散で行ごとに向きを変えます"},
     false,
     [](const ConversionSettings& s) { return s.diffusion.serpentine; },
     [](ConversionSettings& s, bool v) { s.diffusion.serpentine = v; },
     &MethodReads::diffusion},
    {{"--no-linear", "Compare and diffuse the gray codes instead of light", "リニア光",
      "画面の光の量で比べ、平均の明るさを保ちます"},
     false,
     [](const ConversionSettings& s) { return s.linear; },
     [](ConversionSettings& s, bool v) { s.linear = v; },
     &MethodReads::linear},
    {{"--invert", "Invert the picture", "白黒反転", "明暗を反転します"},
     true,
     [](const ConversionSettings& s) { return s.tone.invert; },
     [](ConversionSettings& s, bool v) { s.tone.invert = v; },
     nullptr},
    {{"--linear-reduce", "Average the picture in linear light when reducing it", "リニア縮小",
      "縮小するとき光の量で平均します (細かい模様が暗くなりません)"},
     true,
     [](const ConversionSettings& s) { return s.linearReduce; },
     [](ConversionSettings& s, bool v) { s.linearReduce = v; },
     nullptr},
};

// The display model's four grays, one setting of its own kind.
inline constexpr AdjustmentLabel kDisplayLabel{
    "--display",
    "The sRGB gray each level shows on the screen, rising, 0 to 255 (default 0,85,170,255)",
    "画面の灰色", "各階調が画面で見える明るさ (0〜255, 暗い順)"};

}  // namespace zektrel
