/*
 * Builds a column of radio buttons whose ids in the button group are their positions in the list,
 * so an id serves directly as the item index.
 */
#include "ui/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace zektrel {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, const QStringList& tips,
                         QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* layout = new QVBoxLayout(this);
  // The items share the height below the caption evenly.
  layout->setContentsMargins(4, 0, 2, 2);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    if (i < tips.size()) button->setToolTip(tips[i]);
    group_.addButton(button, i);
    layout->addWidget(button);
  }
  SetItemIndex(0);
}

void TRadioGroup::OnChanged(std::function<void()> changed) {
  // idClicked follows a user's click, not setChecked, so SetItemIndex does not call `changed`.
  connect(&group_, &QButtonGroup::idClicked, this, [changed = std::move(changed)] { changed(); });
}

void TRadioGroup::SetItemIndex(int index) {
  // An index without a button leaves the choice as it was.
  if (QAbstractButton* button = group_.button(index)) button->setChecked(true);
}

}  // namespace zektrel
