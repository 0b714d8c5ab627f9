#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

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
};

struct AnchorRow {
  Anchor value;
  ChoiceLabel label;
};
struct GrayMethodRow {
  GrayMethod value;
  ChoiceLabel label;
};
struct LevelMethodRow {
  LevelMethod value;
  ChoiceLabel label;
  LevelPass pass;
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
  std::size_t Position(Value value) const {
    return static_cast<std::size_t>(&RowOf(value) - rows.data());
  }
};

// New rows go at the end, so that the numbers zkt accepts keep their meaning.
inline constexpr AnchorRow kAnchorRows[] = {
    {Anchor::Center, {"center", "中央", "長い方の辺の中央を切り取ります"}},
    {Anchor::TopLeft, {"top-left", "左上", "上端または左端から切り取ります"}},
    {Anchor::BottomRight, {"bottom-right", "右下", "下端または右端から切り取ります"}},
};
inline constexpr GrayMethodRow kGrayMethodRows[] = {
    {GrayMethod::Luminance,
     {"luminance", "輝度", "明るさの重み (青 0.114, 緑 0.587, 赤 0.299) で灰色にします"}},
    {GrayMethod::Mean, {"mean", "RGB", "青・緑・赤の平均で灰色にします"}},
};
inline constexpr LevelMethodRow kLevelMethodRows[] = {
    {LevelMethod::Uniform,
     {"uniform", "均等", "明るさを等しい幅の 4 段階に分けます"},
     &UniformBands},
    {LevelMethod::MaxMin,
     {"maxmin", "最大最小調整", "4 段階を画像の最も暗い所から最も明るい所までに広げます"},
     &StretchToRange},
    {LevelMethod::Dither,
     {"dither", "ディザリング", "2 × 2 の点の組で中間の明るさをランダムに表します"},
     &DitherBlocks},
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
