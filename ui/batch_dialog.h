#pragma once

#include <QDialog>
#include <cstddef>

#include "workspace/window_port.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace zektrel {

// 一括変換's dialog: the pictures' count, where the .zkt files go (beside each picture, or a folder
// typed or chosen) and whether those already there are replaced or the pictures skipped.
class TBatchDialog : public QDialog {
 public:
  TBatchDialog(std::size_t count, const QString& folder, QWidget* parent);

  BatchChoice Choice() const;

 private:
  QRadioButton* beside_;
  QRadioButton* inFolder_;
  QLineEdit* folder_;
  QCheckBox* replace_;
};

// The summary of a batch with a line per picture that needs a word, in a list that scrolls
// however many there are.
class TBatchResultDialog : public QDialog {
 public:
  TBatchResultDialog(const QString& summary, const QString& lines, QWidget* parent);
};

}  // namespace zektrel
