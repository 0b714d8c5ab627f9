/*
 * Builds the picture adjustment controls from the row tables and carries their values to and from
 * ConversionSettings. The number and flag boxes are kept in table order, so one index finds both a
 * box and the row whose get and set serve it. Show fills the controls without raising signals,
 * Read copies them back, and OnChanged passes user edits on to the owner. The screen preview box
 * stands apart: neither Show nor Read touches it, and ScreenPreview reports it.
 */
#include "ui/adjustment_group.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "engine/adjustment_tables.h"
#include "ui/histogram_view.h"
#include "ui/setting_group.h"

namespace zektrel {

TAdjustmentGroup::TAdjustmentGroup(QWidget* parent) : QGroupBox(QStringLiteral("画質"), parent) {
  auto* form = new QFormLayout(this);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  // Rows named after zkt's flags, so that tests and tools find each control.
  const auto named = [](QWidget* widget, const AdjustmentLabel& label) {
    // Drops the two leading dashes: "--auto-levels" names its box "auto-levels".
    widget->setObjectName(FromUtf8(label.option.substr(2)));
    widget->setToolTip(FromUtf8(label.tip));
  };
  for (const NumberRow& row : kNumberRows) {
    auto* box = new QDoubleSpinBox(this);
    // Decimals come before the range because the spin box rounds its limits to the decimals set at
    // that time.
    box->setDecimals(row.decimals);
    box->setRange(row.min, row.max);
    box->setSingleStep(row.decimals == 0 ? 1.0 : 0.1);
    named(box, row.label);
    auto* caption = new QLabel(FromUtf8(row.label.caption), this);
    caption->setToolTip(FromUtf8(row.label.tip));
    form->addRow(caption, box);
    numbers_.push_back(box);
    // The histogram under the points it places.
    if (row.label.option == "--auto-levels") {
      // The histogram view is created only here, so ShowHistogram depends on the table holding
      // this row.
      histogram_ = new THistogramView(this);
      form->addRow(histogram_);
    }
  }
  auto* grays = new QHBoxLayout;
  grays->setSpacing(2);
  for (QSpinBox*& box : display_) {
    box = new QSpinBox(this);
    box->setRange(0, 255);
    box->setToolTip(FromUtf8(kDisplayLabel.tip));
    grays->addWidget(box);
  }
  // Each gray stays between its neighbours, so the four always rise.
  for (std::size_t k = 0; k < display_.size(); ++k) {
    // Connected before OnChanged can add a callback, so the limits are already updated when the
    // owner hears of an edit.
    connect(display_[k], &QSpinBox::valueChanged, this, [this] { LimitGrays(); });
  }
  for (std::size_t k = 0; k < display_.size(); ++k) {
    display_[k]->setObjectName(QStringLiteral("display%1").arg(k));
  }
  auto* grayCaption = new QLabel(FromUtf8(kDisplayLabel.caption), this);
  grayCaption->setToolTip(FromUtf8(kDisplayLabel.tip));
  form->addRow(grayCaption, grays);
  for (const FlagRow& row : kFlagRows) {
    auto* box = new QCheckBox(FromUtf8(row.label.caption), this);
    named(box, row.label);
    form->addRow(box);
    flags_.push_back(box);
  }
  screenPreview_ = new QCheckBox(QStringLiteral("画面の見え方で表示"), this);
  screenPreview_->setObjectName(QStringLiteral("screen-preview"));
  screenPreview_->setToolTip(
      QStringLiteral("プレビューを画面の灰色で表示します (保存する画像は同じです)"));
  form->addRow(screenPreview_);
  Show(ConversionSettings{});
}

// Values come back as the boxes hold them, limited to the row's range and rounded to its decimals:
// 1.26 shown with one decimal reads as 1.3.
void TAdjustmentGroup::Read(ConversionSettings& settings) const {
  for (std::size_t i = 0; i < numbers_.size(); ++i)
    kNumberRows[i].set(settings, numbers_[i]->value());
  for (std::size_t i = 0; i < flags_.size(); ++i)
    kFlagRows[i].set(settings, flags_[i]->isChecked());
  for (std::size_t k = 0; k < display_.size(); ++k) {
    settings.display.codes[k] = static_cast<std::uint8_t>(display_[k]->value());
  }
}

void TAdjustmentGroup::Show(const ConversionSettings& settings) {
  // Shown, not changed by the user: no control reports a change.
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const QSignalBlocker quiet(numbers_[i]);
    numbers_[i]->setValue(kNumberRows[i].get(settings));
  }
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    const QSignalBlocker quiet(flags_[i]);
    flags_[i]->setChecked(kFlagRows[i].get(settings));
  }
  for (std::size_t k = 0; k < display_.size(); ++k) {
    // Opened out first, so that no box is held back by a neighbour's old value.
    const QSignalBlocker quiet(display_[k]);
    display_[k]->setRange(0, 255);
    display_[k]->setValue(settings.display.codes[k]);
  }
  // The blocked signals also kept LimitGrays from running, so the opened ranges are narrowed here,
  // once all the grays are in place.
  LimitGrays();
}

// With grays 10, 80, 160 and 250, the second box may go from 11 to 159. A narrowed range can move
// a box's own value, and the next box then builds on the moved one: 100 followed by 50 becomes 49
// and 50. Signals stay blocked so that such a move neither re-enters this method nor reaches the
// owner.
void TAdjustmentGroup::LimitGrays() {
  for (std::size_t k = 0; k < display_.size(); ++k) {
    const QSignalBlocker quiet(display_[k]);
    display_[k]->setRange(k == 0 ? 0 : display_[k - 1]->value() + 1,
                          k + 1 == display_.size() ? 255 : display_[k + 1]->value() - 1);
  }
}

// Each call adds a further set of connections, so a callback registered twice runs twice per edit.
void TAdjustmentGroup::OnChanged(const std::function<void()>& changed) {
  for (QDoubleSpinBox* box : numbers_) connect(box, &QDoubleSpinBox::valueChanged, this, changed);
  for (QSpinBox* box : display_) connect(box, &QSpinBox::valueChanged, this, changed);
  for (QCheckBox* box : flags_) connect(box, &QCheckBox::toggled, this, changed);
  connect(screenPreview_, &QCheckBox::toggled, this, changed);
}

void TAdjustmentGroup::ShowHistogram(const ToneHistogram& histogram) {
  histogram_->Show(histogram);
}

bool TAdjustmentGroup::ScreenPreview() const { return screenPreview_->isChecked(); }

}  // namespace zektrel
