#include "ui/image_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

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

void TImageView::SetExactPixels(int zoom, int replication) {
  zoom_ = zoom;
  replication_ = replication;
  update();
}

int TImageView::DevicePixelsPerScreenPixel(double ratio) const {
  // A hair below a whole number still counts as it: 1.5 x 2 may come out as 2.9999.
  return std::max(1, static_cast<int>(std::floor(zoom_ * ratio + 1e-6)));
}

void TImageView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (zoom_ > 0) {
    // The painter's own scale is the ratio of the surface it draws on (the screen's, or an image's
    // when the view is rendered into one).
    const double ratio = painter.deviceTransform().m11();
    const double pixel = DevicePixelsPerScreenPixel(ratio) / (ratio * replication_);
    const QSizeF drawn(image_.width() * pixel, image_.height() * pixel);
    // In the middle of the view (a ratio of 1.5 leaves room around it), on a whole device pixel.
    const auto middle = [ratio](double room) {
      return std::floor(std::max(0.0, room) / 2 * ratio + 1e-6) / ratio;
    };
    painter.drawImage(
        QRectF(QPointF(middle(width() - drawn.width()), middle(height() - drawn.height())), drawn),
        image_);
    return;
  }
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
