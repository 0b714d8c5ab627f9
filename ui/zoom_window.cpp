/*
 * Shows the converted image in a tool window whose fixed size follows the zoom, leaving the
 * drawing to a TImageView.
 */
#include "ui/zoom_window.h"

#include "ui/image_view.h"

namespace zektrel {

TZoomWindow::TZoomWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("ZoomWindow"));
  view_ = new TImageView(this);
  view_->setObjectName(QStringLiteral("ZoomImage"));
  view_->setToolTip(QStringLiteral("変換結果の拡大表示 (画素はそのまま、ぼかしなし)"));
  // Needs view_ to exist already; it applies the default zoom to title, view and window size
  // together.
  SetZoom(zoom_);
}

void TZoomWindow::SetZoom(int zoom) {
  zoom_ = zoom;
  setWindowTitle(QStringLiteral("%1倍で表示").arg(zoom));
  view_->SetExactPixels(zoom, 1);
  const QSize size(LevelImage::kWidth * zoom, LevelImage::kHeight * zoom);
  view_->setGeometry(QRect(QPoint(0, 0), size));
  setFixedSize(size);
}

void TZoomWindow::Show(const QImage& converted) { view_->SetImage(converted); }

}  // namespace zektrel
