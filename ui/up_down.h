#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace zektrel {

// An up-down control attached to an edit box, as the brightness setting needs it: the arrows,
// the Up and Down keys (one step), Page Up and Page Down (ten) and the mouse wheel over the box
// step the position and write it into the box. The box takes only a whole number: full-width
// digits become ASCII as they are typed, anything else cannot be typed; an empty box and a number
// out of range are marked, and stand for the last position and the nearest in range.
class TUpDown : public QWidget {
 public:
  TUpDown(int minimum, int maximum, int position, QWidget* parent);

  void Associate(QLineEdit* edit);
  // The number in the box, or the last position while the box is empty.
  int Position() const;
  // Also shows the position in the edit box, whatever was typed there.
  void SetPosition(int position);
  // Writes the position into the box when the box shows something else (empty, "007", 999).
  void Settle();
  // Called when Settle put another number in place of what was typed (empty, out of range).
  void OnSettled(std::function<void(const QString& typed, int used)> settled) {
    settled_ = std::move(settled);
  }
  // Called whenever the user moves the position, by typing or stepping.
  void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step(int delta);
  void Typed();

  int minimum_;
  int maximum_;
  mutable int position_;
  QToolButton* up_;
  QToolButton* down_;
  QLineEdit* edit_ = nullptr;
  std::function<void()> changed_;
  std::function<void(const QString&, int)> settled_;
};

}  // namespace zektrel
