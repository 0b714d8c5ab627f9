#pragma once

#include <QWidget>

#include "workspace/window_port.h"
#include "workspace/workspace.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace zektrel {

// The controls over the source view that frame the picture: the turn and mirror buttons, the
// view's zoom, the window's X, Y and W, the EXIF orientation option (remembered from run to
// run), and the fit with its pad and enlargement, made in the order Tab visits them. Each hands
// its event to one workspace command.
class TFramingBar : public QWidget {
 public:
  TFramingBar(Workspace& workspace, QWidget* parent);

  // Tells the workspace the remembered orientation option; called once at program start.
  void Restore();
  void ShowFrame(const FrameRect& frame);
  bool FitsTheView() const;
  // The fit, its pad and enlargement as a loaded preset set them, without telling the workspace.
  void ShowChoices(bool fit, std::uint8_t pad, bool enlarge);

  std::function<void()> onViewZoomChanged;

 private:
  void FrameTyped();
  void PadChosen();

  Workspace& workspace_;
  FrameRect shown_;
  QCheckBox* CbAutoOrient_;
  QSpinBox* EdFrameX_;
  QSpinBox* EdFrameY_;
  QSpinBox* EdFrameW_;
  QCheckBox* CbViewFit_;
  QCheckBox* CbFit_;
  QComboBox* CbPad_;
  QSpinBox* EdPadGray_;
  QCheckBox* CbNoEnlarge_;
};

}  // namespace zektrel
