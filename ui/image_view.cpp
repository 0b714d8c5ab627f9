#include "ui/image_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace zektrel {

TImageView::TImageView(QWidget* parent) : QWidget(parent) {}

void TImageView::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void TImageView::Clear() {
  image_ = QImage();
  update();
}

void TImageView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QSize natural = image_.size();
  if (natural.width() <= width() && natural.height() <= height()) {
    // Only the exposed part: a large source picture is converted for the screen piece by piece.
    const QRect exposed = event->rect() & QRect(QPoint(0, 0), natural);
    painter.drawImage(exposed, image_, exposed);
    return;
  }
  painter.drawImage(QRect(QPoint(0, 0), natural.scaled(size(), Qt::KeepAspectRatio)), image_);
}

}  // namespace zektrel
