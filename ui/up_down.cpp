/*
 * Keeps a whole number in step between an edit box and a pair of arrow buttons. Typing passes
 * through the validator and then Typed; arrows, keys and the wheel all go through Step. Both paths
 * end in position_, which also remembers the last good number while the box is empty. Associate
 * must be called before the box takes part, and the changed callback runs for user input, not for
 * SetPosition or Settle.
 */
#include "ui/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace zektrel {

namespace {

// Decimal digits only: signs, spaces and fractions are not a whole number here.
std::optional<int> WholeNumber(const QString& text) {
  // Nine digits reach at most 999999999, which fits an int; a longer text could overflow the sum
  // below.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// A whole number from minimum to maximum; an empty box may stand while the user retypes.
class RangeValidator : public QValidator {
 public:
  RangeValidator(int minimum, int maximum, QObject* parent)
      : QValidator(parent), minimum_(minimum), maximum_(maximum) {}

  // The line edit takes over the changed `input`, so the digits rewritten here are what the box
  // shows. Invalid makes it refuse the edit, while Intermediate lets the empty box stand.
  State validate(QString& input, int&) const override {
    // An input method with full-width input on hands over "１２０"; it is the number 120.
    for (QChar& c : input) {
      if (c >= u'０' && c <= u'９') c = QChar(c.unicode() - u'０' + u'0');
    }
    if (input.isEmpty()) return Intermediate;
    const std::optional<int> value = WholeNumber(input);
    return value && *value >= minimum_ && *value <= maximum_ ? Acceptable : Invalid;
  }

 private:
  int minimum_;
  int maximum_;
};

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  // A held arrow keeps stepping, and without focus of its own it leaves the keyboard with the edit
  // box.
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

constexpr int kPageStep = 10;

}  // namespace

TUpDown::TUpDown(int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      position_(position),
      up_(ArrowButton(Qt::UpArrow, this)),
      down_(ArrowButton(Qt::DownArrow, this)) {
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::Associate(QLineEdit* edit) {
  edit_ = edit;
  edit_->setValidator(new RangeValidator(minimum_, maximum_, edit_));
  edit_->installEventFilter(this);
  // textEdited is sent for the user's edits and not for setText, so SetPosition can write into the
  // box without coming back through Typed.
  connect(edit_, &QLineEdit::textEdited, this, [this] { Typed(); });
  SetPosition(position_);
}

// Reading adopts a valid number from the box, which is why position_ is mutable. An empty or
// out-of-range text leaves the last position standing.
int TUpDown::Position() const {
  if (edit_ != nullptr) {
    const std::optional<int> typed = WholeNumber(edit_->text());
    if (typed && *typed >= minimum_ && *typed <= maximum_) position_ = *typed;
  }
  return position_;
}

void TUpDown::SetPosition(int position) {
  // Steps may overshoot: 95 plus a page of 10 with a maximum of 100 ends at 100.
  position_ = std::clamp(position, minimum_, maximum_);
  if (edit_ != nullptr) {
    edit_->setText(QString::number(position_));
    edit_->setProperty("empty", false);
    edit_->setStyleSheet(QString());
  }
}

void TUpDown::Settle() {
  const int position = Position();
  // "007" reads as 7 but differs from "7", so the box is rewritten; an empty box gets the
  // remembered number back.
  if (edit_ != nullptr && edit_->text() != QString::number(position)) SetPosition(position);
}

void TUpDown::Typed() {
  const bool empty = edit_->text().isEmpty();
  edit_->setProperty("empty", empty);
  // The mark of an empty box: its position is what a conversion would use meanwhile.
  edit_->setStyleSheet(empty ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
  if (!empty) {
    Position();  // remembers the number, which an emptied box then stands for
    if (changed_) changed_();
  }
}

void TUpDown::resizeEvent(QResizeEvent*) {
  // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
  const int upper = height() / 2;
  up_->setGeometry(0, 0, width(), upper);
  down_->setGeometry(0, upper, width(), height() - upper);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
        Step(1);
        return true;
      case Qt::Key_Down:
        Step(-1);
        return true;
      case Qt::Key_PageUp:
        Step(kPageStep);
        return true;
      case Qt::Key_PageDown:
        Step(-kPageStep);
        return true;
      default:
        break;
    }
  }
  if (watched == edit_ && event->type() == QEvent::Wheel) {
    const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
    if (notches != 0) Step(notches);
    // Swallowed even when the delta is under a notch, so the box and the widgets around it do not
    // react to the wheel as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TUpDown::Step(int delta) {
  const int before = Position();
  SetPosition(before + delta);
  // At a limit the clamped position equals the old one and no change is reported.
  if (position_ != before && changed_) changed_();
}

}  // namespace zektrel
