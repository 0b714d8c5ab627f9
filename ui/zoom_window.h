#pragma once

#include <QDialog>

#include "engine/image.h"

namespace zektrel {

class TImageView;

// The larger preview: the converted image at 3 or 4 times, in a window of its own beside the
// main window, following every conversion while it is open.
class TZoomWindow : public QDialog {
 public:
  explicit TZoomWindow(QWidget* parent);

  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  void Show(const QImage& converted);

 private:
  TImageView* view_;
  int zoom_ = 3;
};

}  // namespace zektrel
