#pragma once

#include <QDialog>

#include "engine/image.h"

namespace zektrel {

class TImageView;

// The larger preview: the converted image at 3 or 4 times, in a window of its own beside the
// main window, following every conversion while it is open; with 変換前と並べる, the picture's
// part it shows beside it at the same size.
class TZoomWindow : public QDialog {
 public:
  explicit TZoomWindow(QWidget* parent);

  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  void Show(const QImage& converted);
  // The picture before conversion on the left, at the preview's size; a null image: none.
  void ShowBefore(const QImage& before);

 private:
  void Arrange();

  TImageView* before_;
  TImageView* view_;
  int zoom_ = 3;
};

}  // namespace zektrel
