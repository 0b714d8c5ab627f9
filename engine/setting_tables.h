#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/display_levels.h"
#include "engine/levels.h"
#include "engine/settings.h"

namespace zektrel {

// One table per kind of choice, one row per choice: everything that front ends, fuzzers and
// tests know of a choice is read from here, so a new method is its code and one row.

// What a user sees of one choice.
struct ChoiceLabel {
  std::string_view name;     // on zkt's command line; the row's position is its number there
  std::string_view caption;  // in the window
  std::string_view tip;      // the window's tool tip
  std::string_view summary;  // zkt's help, one line
};

struct AnchorRow {
  Anchor value;
  ChoiceLabel label;
};
struct GrayMethodRow {
  GrayMethod value;
  ChoiceLabel label;
};
// How the window and zkt's help group the level methods: the families in this order, each in its
// rows' order, so that a new method is listed beside its kin while its number is the next one.
enum class LevelFamily { Original, Diffusion, Search, Ordered };

struct LevelMethodRow {
  LevelMethod value;
  ChoiceLabel label;
  LevelPass pass;
  MethodReads reads;  // what the pass reads of the settings; the rest has no effect
  LevelFamily family;
};

template <class RowType>
struct SettingTable {
  using Row = RowType;
  using Value = decltype(Row::value);

  Value ConversionSettings::*field;
  std::string_view option;   // zkt's flags, as CLI11 names them
  std::string_view help;     // zkt's help line for the option
  std::string_view caption;  // the window's group caption
  std::span<const Row> rows;

  const Row& RowOf(Value value) const {
    for (const Row& row : rows) {
      if (row.value == value) return row;
    }
    throw std::logic_error("a setting without a row");
  }
  const Row& Named(std::string_view name) const {
    for (const Row& row : rows) {
      if (row.label.name == name) return row;
    }
    throw std::logic_error("no row of that name");
  }
  std::size_t Position(Value value) const {
    return static_cast<std::size_t>(&RowOf(value) - rows.data());
  }
  // The rows in the order the window and the help list them: level methods by family.
  std::vector<Row> Shown() const {
    std::vector<Row> shown(rows.begin(), rows.end());
    if constexpr (requires(const Row& row) { row.family; }) {
      std::ranges::stable_sort(shown, {}, &Row::family);
    }
    return shown;
  }
  std::size_t ShownPosition(Value value) const {
    const std::vector<Row> shown = Shown();
    return static_cast<std::size_t>(std::ranges::find(shown, value, &Row::value) - shown.begin());
  }
};

// New rows go at the end, so that the numbers zkt accepts keep their meaning; the window and the
// help list level methods by family (`Shown`).
inline constexpr AnchorRow kAnchorRows[] = {
    {Anchor::Center,
     {"center", "中央", "長い方の辺の中央を切り取ります", "the middle of the longer side"}},
    {Anchor::TopLeft,
     {"top-left", "左上", "上端または左端から切り取ります", "from the top or left edge"}},
    {Anchor::BottomRight,
     {"bottom-right", "右下", "下端または右端から切り取ります", "from the bottom or right edge"}},
};
inline constexpr GrayMethodRow kGrayMethodRows[] = {
    {GrayMethod::Luminance,
     {"luminance", "輝度", "明るさの重み (青 0.114, 緑 0.587, 赤 0.299) で灰色にします",
      "luminance weights 0.114 blue, 0.587 green, 0.299 red"}},
    {GrayMethod::Mean,
     {"mean", "RGB", "青・緑・赤の平均で灰色にします", "the plain mean of the three channels"}},
};
inline constexpr LevelMethodRow kLevelMethodRows[] = {
    {LevelMethod::Uniform,
     {"uniform", "均等", "明るさを等しい幅の 4 段階に分けます",
      "four bands of equal width (0-63, 64-127, 128-191, 192-255)"},
     &UniformBands,
     {},
     LevelFamily::Original},
    {LevelMethod::MaxMin,
     {"maxmin", "最大最小調整", "4 段階を画像の最も暗い所から最も明るい所までに広げます",
      "the four bands stretched from the darkest to the brightest average"},
     &StretchToRange,
     {},
     LevelFamily::Original},
    {LevelMethod::Dither,
     {"dither", "ディザリング", "2 × 2 の点の組で中間の明るさをランダムに表します",
      "2 x 2 blocks with a random spread of levels (the original dither)"},
     &DitherBlocks,
     {.generator = true},
     LevelFamily::Original},
    {LevelMethod::Nearest,
     {"nearest", "最も近い階調", "各点を画面上で最も近い階調にします (線画・文字・ドット絵向き)",
      "each pixel to the nearest level, no dither: line art, text, pixel art"},
     &DiffusedLevels<kNoDiffusion>,
     {.display = true, .linear = true},
     LevelFamily::Diffusion},
    {LevelMethod::FloydSteinberg,
     {"floyd-steinberg", "Floyd-Steinberg",
      "誤差拡散。誤差を右と下の 4 点に配ります。写真に忠実で、すぐに終わります",
      "error diffusion to 4 neighbours: faithful for photos, and quick"},
     &DiffusedLevels<kFloydSteinberg>,
     {.display = true, .linear = true, .diffusion = true},
     LevelFamily::Diffusion},
    {LevelMethod::Atkinson,
     {"atkinson", "Atkinson", "誤差拡散。誤差の 3/4 だけを配ります。明暗がくっきりします",
      "error diffusion of 3/4 of the error: crisper, lighter and darker ends clip"},
     &DiffusedLevels<kAtkinson>,
     {.display = true, .linear = true, .diffusion = true},
     LevelFamily::Diffusion},
    {LevelMethod::Jarvis,
     {"jarvis", "Jarvis",
      "誤差拡散 (Jarvis-Judice-Ninke)。誤差を 12 点に広く配ります。模様が滑らかです",
      "Jarvis-Judice-Ninke error diffusion to 12 neighbours: smoother texture"},
     &DiffusedLevels<kJarvisJudiceNinke>,
     {.display = true, .linear = true, .diffusion = true},
     LevelFamily::Diffusion},
    {LevelMethod::Stucki,
     {"stucki", "Stucki", "誤差拡散。誤差を 12 点に配ります。Jarvis より鮮明です",
      "Stucki error diffusion to 12 neighbours: a little sharper than jarvis"},
     &DiffusedLevels<kStucki>,
     {.display = true, .linear = true, .diffusion = true},
     LevelFamily::Diffusion},
    {LevelMethod::SierraLite,
     {"sierra-lite", "Sierra Lite", "誤差拡散。誤差を 3 点に配る軽い拡散です",
      "Sierra Lite error diffusion to 3 neighbours"},
     &DiffusedLevels<kSierraLite>,
     {.display = true, .linear = true, .diffusion = true},
     LevelFamily::Diffusion},
    {LevelMethod::Bayer4,
     {"bayer4", "Bayer 4×4", "組織的ディザ。4×4 の規則的な網目で中間の明るさを表します",
      "ordered dither, 4 x 4 Bayer matrix: a regular cross-hatch"},
     &OrderedLevels<Bayer4>,
     {.display = true, .linear = true},
     LevelFamily::Ordered},
    {LevelMethod::Bayer8,
     {"bayer8", "Bayer 8×8", "組織的ディザ。8×8 の規則的な網目で中間の明るさを表します",
      "ordered dither, 8 x 8 Bayer matrix: finer steps of gray"},
     &OrderedLevels<Bayer8>,
     {.display = true, .linear = true},
     LevelFamily::Ordered},
    {LevelMethod::BlueNoise,
     {"blue-noise", "ブルーノイズ", "規則性のない均一な点で中間の明るさを表します",
      "ordered dither, 64 x 64 blue-noise matrix: even dots without a pattern"},
     &OrderedLevels<BlueNoise64>,
     {.display = true, .linear = true},
     LevelFamily::Ordered},
    {LevelMethod::Optimized,
     {"optimized", "最適化",
      "少し離れて見たときに元の写真に最も近く見えるよう、点を一つずつ選び直します。写真に最も"
      "忠実です (誤差拡散の強さと方向は使いません)",
      "searches dot by dot for the look closest to the picture: the best for photos"},
     &SearchedLevels<kFloydSteinberg>,
     {.display = true, .linear = true},
     LevelFamily::Search},
};

inline constexpr SettingTable<AnchorRow> kAnchors{&ConversionSettings::anchor, "-a,--anchor",
                                                  "Where the picture is cropped", "基準位置",
                                                  kAnchorRows};
inline constexpr SettingTable<GrayMethodRow> kGrayMethods{&ConversionSettings::grayMethod,
                                                          "-g,--gray", "How colour becomes gray",
                                                          "原色方法1", kGrayMethodRows};
inline constexpr SettingTable<LevelMethodRow> kLevelMethods{
    &ConversionSettings::levelMethod, "-l,--levels", "How gray becomes four levels", "原色方法2",
    kLevelMethodRows};

// Calls `visit` with each table in turn, for code that treats every choice alike.
template <class Visit>
void ForEachSettingTable(Visit&& visit) {
  visit(kAnchors);
  visit(kGrayMethods);
  visit(kLevelMethods);
}

}  // namespace zektrel
