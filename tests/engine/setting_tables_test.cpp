#include "engine/setting_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zektrel {
namespace {

// Every front end finds a choice by its value, its name or its caption, so none may be shared
// within a table, and a level method without its pass would convert nothing.
TEST(SettingTables, ValuesNamesAndCaptionsAreDistinct) {
  ForEachSettingTable([](const auto& table) {
    SCOPED_TRACE(std::string(table.option));
    std::set<int> values;
    std::set<std::string_view> names, captions;
    for (const auto& row : table.rows) {
      EXPECT_TRUE(values.insert(static_cast<int>(row.value)).second);
      EXPECT_TRUE(names.insert(row.label.name).second) << row.label.name;
      EXPECT_TRUE(captions.insert(row.label.caption).second) << row.label.caption;
      EXPECT_FALSE(row.label.tip.empty()) << row.label.name;
      EXPECT_EQ(&table.RowOf(row.value), &row);
    }
    EXPECT_EQ(table.Position(ConversionSettings{}.*table.field), 0u) << "the default comes first";
  });
  for (const LevelMethodRow& row : kLevelMethods.rows) EXPECT_NE(row.pass, nullptr);
}

// zkt's numbers are the rows' positions: the first rows stay where they are.
TEST(SettingTables, TheFirstRowsKeepTheirPlaces) {
  const auto names = [](const auto& table) {
    std::string joined;
    for (const auto& row : table.rows) joined += std::string(row.label.name) + " ";
    return joined;
  };
  EXPECT_EQ(names(kAnchors).rfind("center top-left bottom-right ", 0), 0u);
  EXPECT_EQ(names(kGrayMethods).rfind("luminance mean ", 0), 0u);
  EXPECT_EQ(names(kLevelMethods).rfind("uniform maxmin dither ", 0), 0u);
  EXPECT_EQ(kLevelMethods.rows[2].label.caption, "ディザリング");
}

// The window and the help list every row once, a family's rows together in their table order,
// and the original methods first.
TEST(SettingTables, LevelMethodsAreShownByFamily) {
  const std::vector<LevelMethodRow> shown = kLevelMethods.Shown();
  ASSERT_EQ(shown.size(), kLevelMethods.rows.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(kLevelMethods.ShownPosition(shown[i].value), i);
    if (i == 0) continue;
    const LevelMethodRow& before = shown[i - 1];
    EXPECT_LE(before.family, shown[i].family) << shown[i].label.name;
    if (before.family == shown[i].family) {
      EXPECT_LT(kLevelMethods.Position(before.value), kLevelMethods.Position(shown[i].value));
    }
  }
  EXPECT_EQ(shown[2].label.name, "dither");
  // Tables without families are shown in their rows' order.
  EXPECT_EQ(kAnchors.ShownPosition(Anchor::BottomRight), kAnchors.Position(Anchor::BottomRight));
}

}  // namespace
}  // namespace zektrel
