#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

#include "engine/setting_tables.h"
#include "ui/radio_group.h"

namespace zektrel {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A caption with its Alt key after it, as the original writes them: "変換(&T)".
inline QString WithAltKey(const QString& caption, QChar key) {
  return caption + QStringLiteral("(&") + key + u')';
}

// The radio group of one kind of choice: its caption, one item per row with the row's caption
// and tool tip, in the order the table shows them.
template <class Table>
TRadioGroup* NewSettingGroup(const Table& table, QWidget* parent) {
  QStringList items, tips;
  for (const auto& row : table.Shown()) {
    items << FromUtf8(row.label.caption);
    tips << FromUtf8(row.label.tip);
  }
  return new TRadioGroup(FromUtf8(table.caption), items, tips, parent);
}

// The design height of a group of `table`: a 25-pixel caption and frame, 16 pixels an item.
template <class Table>
int SettingGroupHeight(const Table& table) {
  return 25 + 16 * static_cast<int>(table.rows.size());
}

// The chosen row's value into its field of `settings`.
template <class Table>
void ReadChoice(const TRadioGroup& group, const Table& table, ConversionSettings& settings) {
  const int item = group.ItemIndex();
  if (item >= 0 && item < static_cast<int>(table.rows.size())) {
    settings.*table.field = table.Shown()[static_cast<std::size_t>(item)].value;
  }
}

// Chooses the row of the value that `settings` holds.
template <class Table>
void ShowChoice(TRadioGroup& group, const Table& table, const ConversionSettings& settings) {
  group.SetItemIndex(static_cast<int>(table.ShownPosition(settings.*table.field)));
}

}  // namespace zektrel
