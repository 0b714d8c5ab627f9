#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>
#include <functional>

namespace zektrel {

// A captioned group of exclusive choices, read and set by the position of the chosen item.
class TRadioGroup : public QGroupBox {
 public:
  // `tips` holds each item's tool tip, in the order of `items`.
  TRadioGroup(const QString& caption, const QStringList& items, const QStringList& tips,
              QWidget* parent);

  int ItemIndex() const { return group_.checkedId(); }
  void SetItemIndex(int index);
  QButtonGroup* Buttons() { return &group_; }
  // Called when the user picks an item.
  void OnChanged(std::function<void()> changed);

 private:
  QButtonGroup group_;
};

}  // namespace zektrel
