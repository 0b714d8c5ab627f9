#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>
#include <functional>

namespace zektrel {

// A captioned group of exclusive choices, read and set by the index of the chosen item.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int ItemIndex() const { return group_.checkedId(); }
  void SetItemIndex(int index);
  // One tip per item, in their order.
  void SetItemToolTips(const QStringList& tips);
  // Called when the user picks an item.
  void OnChanged(std::function<void()> changed);

 private:
  QButtonGroup group_;
};

}  // namespace zektrel
