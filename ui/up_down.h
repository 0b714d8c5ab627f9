#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zektrel {

// An up-down control attached to an edit box, as the brightness setting needs it: the arrows
// step the position and write it into the box. The position is taken from the box whenever it
// is asked for: a whole number within the range there becomes the position; any other text is
// left standing and the position stays what it was when last asked for or set.
class TUpDown : public QWidget {
 public:
  TUpDown(int minimum, int maximum, int position, QWidget* parent);

  void Associate(QLineEdit* edit);
  int Position() const;
  // Also shows the position in the edit box, whatever was typed there.
  void SetPosition(int position);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step(int delta);

  int minimum_;
  int maximum_;
  mutable int position_;
  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* edit_ = nullptr;
};

}  // namespace zektrel
