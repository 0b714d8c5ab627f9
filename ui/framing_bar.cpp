/*
 * Builds a three-row bar for turning, framing and padding the picture, and passes each user action
 * to the workspace. ShowFrame and ShowChoices bring the workspace's state back into the controls,
 * and they must not set off the handlers that report changes. The handlers therefore listen to
 * signals raised by the user alone where Qt has them, and signals are blocked elsewhere. Two
 * choices, the EXIF orientation and the view fit, are stored in QSettings by the bar itself.
 */
#include "ui/framing_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "engine/framing_choices.h"
#include "ui/setting_group.h"

namespace zektrel {
namespace {

// Keys under which the choices persist between runs; renaming one makes the program fall back to
// the default.
const QString kAutoOrientKey = QStringLiteral("framing/autoOrient");
const QString kViewFitKey = QStringLiteral("framing/fitTheView");
constexpr int kMiddleGray = 128;

// Names the widget and returns it with its own type, so creation and naming fit in one expression
// without a cast.
template <class Widget>
Widget* Control(Widget* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A check box captioned from its label.
QCheckBox* Option(const AdjustmentLabel& label, const QString& name, QWidget* parent) {
  auto* box = Control(new QCheckBox(FromUtf8(label.caption), parent), name);
  box->setToolTip(FromUtf8(label.tip));
  return box;
}

}  // namespace

TFramingBar::TFramingBar(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
  setObjectName(QStringLiteral("FramingBar"));
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(2, 2, 2, 2);
  rows->setSpacing(2);
  auto* turns = new QHBoxLayout;
  auto* frame = new QHBoxLayout;
  auto* fit = new QHBoxLayout;
  rows->addLayout(turns);
  rows->addLayout(frame);
  rows->addLayout(fit);

  const auto addTurn = [&](const TurnRow& row, const QString& name, QChar key) {
    auto* button = Control(new QToolButton(this), name);
    button->setText(WithAltKey(FromUtf8(row.label.caption), key));
    button->setToolTip(FromUtf8(row.label.tip));
    // The turn is copied into the handler, because `row` is a reference that ends with this call
    // while the button lives on.
    connect(button, &QToolButton::clicked, this,
            [this, turn = row.value] { workspace_.TurnPicture(turn); });
    turns->addWidget(button);
  };
  // The rows are picked by index, so reordering kRotations or kFlips would put a different turn
  // behind these names and Alt keys.
  addTurn(kRotations[0], QStringLiteral("BtnTurnRight"), u'R');
  addTurn(kRotations[2], QStringLiteral("BtnTurnLeft"), u'L');
  addTurn(kFlips[0], QStringLiteral("BtnMirrorH"), u'M');
  addTurn(kFlips[1], QStringLiteral("BtnMirrorV"), u'U');
  CbViewFit_ =
      Control(new QCheckBox(QStringLiteral("表示を合わせる"), this), QStringLiteral("CbViewFit"));
  // Off when nothing is stored yet.
  CbViewFit_->setChecked(QSettings().value(kViewFitKey, false).toBool());
  connect(CbViewFit_, &QCheckBox::clicked, this, [this](bool on) {
    QSettings().setValue(kViewFitKey, on);
    if (onViewZoomChanged) onViewZoomChanged();
  });
  turns->addWidget(CbViewFit_);
  turns->addStretch();

  const auto addNumber = [&](const QString& caption, const QString& name) {
    frame->addWidget(new QLabel(caption, this));
    auto* box = Control(new QSpinBox(this), name);
    box->setRange(0, 1 << 20);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 22);
    // There is no frame to edit until ShowFrame brings one with a width above zero.
    box->setEnabled(false);
    // editingFinished also comes when a box merely loses the focus, which is why FrameTyped
    // compares the numbers first.
    connect(box, &QSpinBox::editingFinished, this, &TFramingBar::FrameTyped);
    frame->addWidget(box);
    return box;
  };
  EdFrameX_ = addNumber(QStringLiteral("X"), QStringLiteral("EdFrameX"));
  EdFrameY_ = addNumber(QStringLiteral("Y"), QStringLiteral("EdFrameY"));
  EdFrameW_ = addNumber(QStringLiteral("W"), QStringLiteral("EdFrameW"));
  CbAutoOrient_ =
      Control(new QCheckBox(QStringLiteral("EXIFの向き"), this), QStringLiteral("CbAutoOrient"));
  // On when nothing is stored yet. The workspace is not told here; Restore does that.
  CbAutoOrient_->setChecked(QSettings().value(kAutoOrientKey, true).toBool());
  connect(CbAutoOrient_, &QCheckBox::clicked, this, [this](bool on) {
    QSettings().setValue(kAutoOrientKey, on);
    workspace_.AutoOrientChanged(on);
  });
  frame->addWidget(CbAutoOrient_);
  frame->addStretch();

  CbFit_ = Option(kFitLabel, QStringLiteral("CbFit"), this);
  CbFit_->setText(WithAltKey(CbFit_->text(), u'W'));
  connect(CbFit_, &QCheckBox::clicked, this, [this](bool on) { workspace_.FitChanged(on); });
  fit->addWidget(CbFit_);
  auto* padLabel = new QLabel(FromUtf8(kPadLabel.caption), this);
  padLabel->setToolTip(FromUtf8(kPadLabel.tip));
  fit->addWidget(padLabel);
  // The named grays, then any gray by its number in the box beside.
  CbPad_ = Control(new QComboBox(this), QStringLiteral("CbPad"));
  CbPad_->setToolTip(FromUtf8(kPadLabel.tip));
  for (const PadRow& row : kPads) CbPad_->addItem(FromUtf8(row.label.caption), row.value);
  // This item comes last and carries no data, so its index equals the size of kPads. The handlers
  // recognise the choice by number through that index, and an item added after it would break the
  // test.
  CbPad_->addItem(FromUtf8(kPadByNumber.caption));
  padLabel->setBuddy(CbPad_);
  fit->addWidget(CbPad_);
  EdPadGray_ = Control(new QSpinBox(this), QStringLiteral("EdPadGray"));
  EdPadGray_->setToolTip(FromUtf8(kPadByNumber.tip));
  EdPadGray_->setRange(0, 255);
  EdPadGray_->setValue(Framing{}.pad);
  EdPadGray_->setEnabled(false);
  EdPadGray_->setKeyboardTracking(false);  // a typed number counts once it is complete
  // activated is raised only by the user's choice, not by setCurrentIndex in ShowChoices.
  connect(CbPad_, &QComboBox::activated, this, [this](int index) {
    // 灰色 chosen after a named gray is a gray: the middle one, not the white or black before.
    const bool named = std::any_of(std::begin(kPads), std::end(kPads), [&](const PadRow& row) {
      return row.value == EdPadGray_->value();
    });
    if (index == static_cast<int>(std::size(kPads)) && named) {
      // Without the blocker, setValue would run PadChosen by itself and the call below would
      // report the same gray a second time. Example: the box holds 255 from a named row, the last
      // item is chosen, the box becomes 128 and the workspace hears of 128 once.
      const QSignalBlocker quiet(EdPadGray_);
      EdPadGray_->setValue(kMiddleGray);
    }
    PadChosen();
  });
  connect(EdPadGray_, &QSpinBox::valueChanged, this, &TFramingBar::PadChosen);
  fit->addWidget(EdPadGray_);
  CbNoEnlarge_ = Option(kNoEnlargeLabel, QStringLiteral("CbNoEnlarge"), this);
  connect(CbNoEnlarge_, &QCheckBox::clicked, this,
          [this](bool on) { workspace_.EnlargeChanged(!on); });
  fit->addWidget(CbNoEnlarge_);
  fit->addStretch();
  // The pane may be narrower than the bar: the controls at its end are cut, the view is not.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// Passes the stored EXIF choice to the workspace, since setChecked in the constructor raised no
// clicked signal.
void TFramingBar::Restore() { workspace_.AutoOrientChanged(CbAutoOrient_->isChecked()); }

// Remembers the frame for FrameTyped to compare with. A width of zero or less means no frame: the
// boxes are disabled and keep their old numbers. setValue does not raise editingFinished, so
// filling the boxes is not taken for typing.
void TFramingBar::ShowFrame(const FrameRect& frame) {
  shown_ = frame;
  const bool shown = frame.width > 0;
  for (QSpinBox* box : {EdFrameX_, EdFrameY_, EdFrameW_}) box->setEnabled(shown);
  if (!shown) return;
  EdFrameX_->setValue(frame.x);
  EdFrameY_->setValue(frame.y);
  EdFrameW_->setValue(frame.width);
}

bool TFramingBar::FitsTheView() const { return CbViewFit_->isChecked(); }

// Shows the workspace's choices without reporting them back. The check boxes need no blocker,
// since they are connected to clicked, but a new value in EdPadGray_ would otherwise reach
// PadChosen. A pad that no named row holds, say 77, makes findData return -1: the last item is
// selected and the number box enabled.
void TFramingBar::ShowChoices(bool fit, std::uint8_t pad, bool enlarge) {
  const QSignalBlocker quietPad(CbPad_);
  const QSignalBlocker quietGray(EdPadGray_);
  CbFit_->setChecked(fit);
  CbNoEnlarge_->setChecked(!enlarge);
  const int named = CbPad_->findData(pad);
  CbPad_->setCurrentIndex(named >= 0 ? named : static_cast<int>(std::size(kPads)));
  EdPadGray_->setValue(pad);
  EdPadGray_->setEnabled(named < 0);
}

void TFramingBar::FrameTyped() {
  // Leaving a box unchanged keeps the window as it is (the anchor's, say).
  if (EdFrameX_->value() == shown_.x && EdFrameY_->value() == shown_.y &&
      EdFrameW_->value() == shown_.width) {
    return;
  }
  // All three numbers are sent even if one changed: with 10, 20, 320 shown and the width typed as
  // 300, the workspace gets 10, 20, 300.
  workspace_.SetFrame(Crop{EdFrameX_->value(), EdFrameY_->value(), EdFrameW_->value()});
}

// Reached from the list and from the number box, and ends in one PadChanged for either.
void TFramingBar::PadChosen() {
  // A named gray shows its number in the box; the last choice takes the box's number.
  const bool byNumber = CbPad_->currentIndex() == static_cast<int>(std::size(kPads));
  EdPadGray_->setEnabled(byNumber);
  if (!byNumber) {
    // Blocked because a changed value would call this method again from inside itself.
    const QSignalBlocker quiet(EdPadGray_);
    EdPadGray_->setValue(CbPad_->currentData().toInt());
  }
  // The box's range of 0 to 255 makes the narrowing cast exact.
  workspace_.PadChanged(static_cast<std::uint8_t>(EdPadGray_->value()));
}

}  // namespace zektrel
