#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace zektrel {

// A captioned group of exclusive choices, read and set by the index of the chosen item.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  int ItemIndex() const { return group_.checkedId(); }
  void SetItemIndex(int index);
  QButtonGroup* Buttons() { return &group_; }

 private:
  QButtonGroup group_;
};

}  // namespace zektrel
