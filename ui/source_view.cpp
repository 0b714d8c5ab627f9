/*
 * Draws the source picture at a zoom with the window's outline over it, and turns mouse and key
 * input into requests through onMove and onZoom. The frame itself changes only in SetFrame, so a
 * drag becomes visible once the new rectangle is handed back there. A frame of width 0 stands for
 * no window: nothing is outlined, and presses, wheel steps and keys are not taken.
 */
#include "ui/source_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace zektrel {

TSourceView::TSourceView(QWidget* parent) : TImageView(parent) { setMouseTracking(false); }

void TSourceView::SetFrame(const FrameRect& frame) {
  frame_ = frame;
  update();
}

void TSourceView::SetZoom(double zoom) {
  zoom_ = zoom;
  if (!Image().isNull()) {
    resize(static_cast<int>(std::lround(Image().width() * zoom)),
           static_cast<int>(std::lround(Image().height() * zoom)));
  }
  update();
}

void TSourceView::paintEvent(QPaintEvent* event) {
  if (Image().isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (zoom_ == 1.0) {
    // Only the exposed part: a large source picture is converted for the screen piece by piece.
    const QRect exposed = event->rect() & Image().rect();
    painter.drawImage(exposed, Image(), exposed);
  } else {
    painter.drawImage(QRectF(0, 0, Image().width() * zoom_, Image().height() * zoom_), Image());
  }
  if (frame_.width == 0) return;
  const QRectF window(frame_.x * zoom_, frame_.y * zoom_, frame_.width * zoom_,
                      frame_.height * zoom_);
  // Dark and light dashes: the rectangle shows on any picture.
  painter.setPen(QPen(Qt::black, 1));
  // A one-pixel pen makes drawRect cover one pixel more than the given width and height, so taking
  // one off keeps the outline within the window.
  painter.drawRect(window.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
  painter.drawRect(window.adjusted(0, 0, -1, -1));
}

QPoint TSourceView::PicturePoint(QPointF viewPoint) const {
  // At zoom 0.5 the view's x 101 is picture column 202. A drag can leave the view on the left: -1
  // at zoom 2 floors to -1, where a plain cast would give 0.
  return QPoint(static_cast<int>(std::floor(viewPoint.x() / zoom_)),
                static_cast<int>(std::floor(viewPoint.y() / zoom_)));
}

void TSourceView::Drag(QPointF viewPoint) {
  const QPoint at = PicturePoint(viewPoint) - grip_;
  // The corner is passed on without a bounds check and may be negative.
  if (onMove) onMove(at.x(), at.y());
}

void TSourceView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || frame_.width == 0) return;
  // With the window at (100, 50), a press at picture point (130, 60) gives the grip (30, 10), and
  // the Drag below then asks for (100, 50) again, so grasping the window does not shift it.
  const QPoint at = PicturePoint(event->position());
  const QRect window(frame_.x, frame_.y, frame_.width, frame_.height);
  // Held where it was grasped; a press outside brings the window's centre there.
  grip_ = window.contains(at) ? at - window.topLeft() : QPoint(frame_.width / 2, frame_.height / 2);
  dragging_ = true;
  Drag(event->position());
}

void TSourceView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) Drag(event->position());
}

void TSourceView::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void TSourceView::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120, so 240 gives 2 steps and -120 gives -1. Smaller deltas give 0 and
  // go to the scroll box.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0 || frame_.width == 0 || !onZoom) {
    event->ignore();  // the scroll box scrolls
    return;
  }
  onZoom(steps);
}

bool TSourceView::FrameKey(const QKeyEvent& event) {
  if (frame_.width == 0) return false;
  const int step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
  switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int dx = event.key() == Qt::Key_Left ? -step : event.key() == Qt::Key_Right ? step : 0;
      const int dy = event.key() == Qt::Key_Up ? -step : event.key() == Qt::Key_Down ? step : 0;
      if (onMove) onMove(frame_.x + dx, frame_.y + dy);
      return true;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      if (onZoom) onZoom(event.key() == Qt::Key_Plus ? 1 : -1);
      return true;
    default:
      return false;
  }
}

}  // namespace zektrel
