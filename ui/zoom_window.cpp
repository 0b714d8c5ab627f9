/*
 * Shows a converted image enlarged in a tool window of fixed size, with an optional unconverted
 * picture to its left. SetZoom and ShowBefore both end in Arrange, which lays out the two views
 * and the window anew; Show only swaps the image, since its size follows from the zoom alone.
 */
#include "ui/zoom_window.h"

#include "ui/image_view.h"

namespace zektrel {

TZoomWindow::TZoomWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("ZoomWindow"));
  before_ = new TImageView(this);
  before_->setObjectName(QStringLiteral("ZoomBefore"));
  before_->setToolTip(QStringLiteral("変換前: 変換結果と同じ範囲の元の画像"));
  before_->hide();
  view_ = new TImageView(this);
  view_->setObjectName(QStringLiteral("ZoomImage"));
  view_->setToolTip(QStringLiteral("変換結果の拡大表示 (画素はそのまま、ぼかしなし)"));
  // Comes last because SetZoom and the Arrange it calls use both views.
  SetZoom(zoom_);
}

void TZoomWindow::SetZoom(int zoom) {
  zoom_ = zoom;
  setWindowTitle(QStringLiteral("%1倍で表示").arg(zoom));
  view_->SetExactPixels(zoom, 1);
  Arrange();
}

void TZoomWindow::Show(const QImage& converted) { view_->SetImage(converted); }

void TZoomWindow::ShowBefore(const QImage& before) {
  before_->setVisible(!before.isNull());
  if (!before.isNull()) before_->SetImage(before);
  Arrange();
}

void TZoomWindow::Arrange() {
  const QSize size(LevelImage::kWidth * zoom_, LevelImage::kHeight * zoom_);
  const int gap = before_->isVisible() ? 4 : 0;
  const QPoint result(before_->isVisible() ? size.width() + gap : 0, 0);
  before_->setGeometry(QRect(QPoint(0, 0), size));
  view_->setGeometry(QRect(result, size));
  setFixedSize(result.x() + size.width(), size.height());
}

}  // namespace zektrel
