#pragma once

#include <QGroupBox>
#include <array>
#include <functional>
#include <vector>

#include "engine/settings.h"
#include "workspace/window_port.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace zektrel {

class THistogramView;

// The group "画質": one control per row of the adjustment tables (a spin box per number, a
// check box per flag), the display model's four grays and the choice to show the previews in
// those grays. Read at each Transform like the other settings.
class TAdjustmentGroup : public QGroupBox {
 public:
  explicit TAdjustmentGroup(QWidget* parent);

  void Read(ConversionSettings& settings) const;
  void Show(const ConversionSettings& settings);
  // `changed` runs whenever the user changes one of the group's controls (not on Show).
  void OnChanged(const std::function<void()>& changed);
  // The histogram under 黒点 / 白点 / 自動レベル補正, of the last conversion.
  void ShowHistogram(const ToneHistogram& histogram);
  // "画面の見え方で表示": the previews in the display model's grays instead of the file's.
  bool ScreenPreview() const;

 private:
  void LimitGrays();

  std::vector<QDoubleSpinBox*> numbers_;  // in the order of kNumberRows
  std::vector<QCheckBox*> flags_;         // in the order of kFlagRows
  std::array<QSpinBox*, 4> display_{};
  QCheckBox* screenPreview_;
  THistogramView* histogram_ = nullptr;
};

}  // namespace zektrel
