#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "engine/image.h"
#include "engine/settings.h"
#include "workspace/big_view.h"
#include "workspace/workspace.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zektrel {

class DesignScale;
class TAdjustmentGroup;
class TImageView;
class TRadioGroup;
class TUpDown;

// The panel right of the source view: the three choice groups, 明るさ, the text check box and
// button, 変換 and 保存, the two previews and the group 画質, placed at their design positions
// and made in Tab order. Each control hands its event to one workspace command.
class TEditPanel : public QWidget {
 public:
  TEditPanel(Workspace& workspace, const DesignScale& scale, QWidget* parent);

  // What the controls show; ReadSettings also settles the brightness box to the number used.
  ConversionSettings PeekSettings() const;
  ConversionSettings ReadSettings();
  void SetSettings(const ConversionSettings& settings);
  bool ReadScreenPreview() const;
  void ShowHistogram(const ToneHistogram& histogram);
  void SetAppendText(bool on);
  // 変換 and 保存 of the result: 変換 only while there is a picture to convert.
  void SetConvertible(bool on);
  void ShowPreviews(const LevelImage& converted, const BigView& bigView);
  // The result as the small preview shows it, for the larger preview window.
  const QImage& Converted() const;

  // The design's width of the panel, its right margin included.
  int DesignWidth() const;
  // How far the level methods' group has grown beyond its first three rows (design pixels):
  // the controls below it move down as far.
  static int LevelGroupGrowth();

  // A passing word for the status bar (a brightness settled to another number).
  std::function<void(const QString&)> onNote;

 private:
  void CreateControls(const DesignScale& scale);
  void SetToolTips();
  // The controls are placed by hand; the panel, and so the window, never gets smaller than
  // they need.
  void FitToControls(const DesignScale& scale);

  Workspace& workspace_;
  TRadioGroup* RgKijyun_;
  TRadioGroup* RgGensyoku1_;
  TRadioGroup* RgGensyoku2_;
  TAdjustmentGroup* AdjustmentGroup_;
  QLabel* Label1_;
  QLineEdit* EdBright_;
  TUpDown* UdBright_;
  QCheckBox* CbAddText_;
  QPushButton* BtnTextEdit_;
  QPushButton* BtnTransform_;
  QPushButton* BtnSave_;
  QFrame* NormalPanel_;
  TImageView* NormalImage_;
  QFrame* BigPanel_;
  TImageView* BigImage_;
};

}  // namespace zektrel
