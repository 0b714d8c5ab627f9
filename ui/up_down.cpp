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

// Digits, as many as the largest number has and one more: a number out of range can be typed,
// and is then marked and settled to the nearest in range, never cut to a different number. An
// empty box may stand while the user retypes, and Enter in it is Enter.
class DigitsValidator : public QValidator {
 public:
  DigitsValidator(int maximum, QObject* parent)
      : QValidator(parent), digits_(static_cast<int>(QString::number(maximum).size()) + 1) {}

  State validate(QString& input, int&) const override {
    // An input method with full-width input on hands over "１２０"; it is the number 120.
    for (QChar& c : input) {
      if (c >= u'０' && c <= u'９') c = QChar(c.unicode() - u'０' + u'0');
    }
    if (input.isEmpty()) return Acceptable;
    return input.size() <= digits_ && WholeNumber(input) ? Acceptable : Invalid;
  }

 private:
  int digits_;
};

const QString kMarked = QStringLiteral("QLineEdit { background: #ffd8d8; }");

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
  edit_->setValidator(new DigitsValidator(maximum_, edit_));
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textEdited, this, [this] { Typed(); });
  SetPosition(position_);
}

int TUpDown::Position() const {
  if (edit_ != nullptr) {
    const std::optional<int> typed = WholeNumber(edit_->text());
    if (typed) position_ = std::clamp(*typed, minimum_, maximum_);
  }
  return position_;
}

void TUpDown::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  if (edit_ != nullptr) {
    edit_->setText(QString::number(position_));
    edit_->setProperty("empty", false);
    edit_->setProperty("outOfRange", false);
    edit_->setStyleSheet(QString());
  }
}

void TUpDown::Settle() {
  const int position = Position();
  if (edit_ == nullptr || edit_->text() == QString::number(position)) return;
  const QString typed = edit_->text();
  const std::optional<int> number = WholeNumber(typed);
  SetPosition(position);
  // "007" is 7 and needs no word; an empty box or a number out of range does.
  if ((!number || *number != position) && settled_) settled_(typed, position);
}

void TUpDown::Typed() {
  const bool empty = edit_->text().isEmpty();
  const std::optional<int> number = WholeNumber(edit_->text());
  const bool outside = number && (*number < minimum_ || *number > maximum_);
  edit_->setProperty("empty", empty);
  edit_->setProperty("outOfRange", outside);
  // The mark of an empty box or a number out of range: what a conversion would use meanwhile is
  // the position (the nearest in range).
  edit_->setStyleSheet(empty || outside ? kMarked : QString());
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
