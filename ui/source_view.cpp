/*
 * Shows the picture with the window's frame over it and turns mouse, wheel and keys into requests
 * in picture pixels. Input never changes frame_ here: it goes out through onMove, onCorner or
 * onZoom, and the rectangle follows only when SetFrame brings the result back. A left press starts
 * either a corner drag (corner_ set) or a move (dragging_ set), mouse moves follow the one that is
 * set, and the release clears both. A frame of width 0 stands for no window: none is drawn and no
 * drag starts.
 */
#include "ui/source_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace zektrel {

namespace {

// A corner handle's side, and how near to it a press takes it, in view pixels.
constexpr double kHandle = 6;

const Workspace::Corner kCorners[] = {Workspace::Corner::TopLeft, Workspace::Corner::TopRight,
                                      Workspace::Corner::BottomLeft,
                                      Workspace::Corner::BottomRight};

QPointF CornerPoint(const QRectF& window, Workspace::Corner corner) {
  using Corner = Workspace::Corner;
  const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
  const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
  return {left ? window.left() : window.right(), top ? window.top() : window.bottom()};
}

}  // namespace

// Tracking the mouse lets the cursor show a handle or the window under it.
TSourceView::TSourceView(QWidget* parent) : TImageView(parent) { setMouseTracking(true); }

// The way back from PicturePoint: a frame at (40, 20) sized 128 x 64 lies at (20, 10) sized 64 x
// 32 at zoom 0.5.
QRectF TSourceView::ViewWindow() const {
  return {frame_.x * zoom_, frame_.y * zoom_, frame_.width * zoom_, frame_.height * zoom_};
}

std::optional<Workspace::Corner> TSourceView::CornerAt(QPointF viewPoint) const {
  if (frame_.width == 0) return std::nullopt;
  // The first match wins, so where the handles of a very small window overlap, the order of
  // kCorners decides.
  for (const Workspace::Corner corner : kCorners) {
    const QPointF at = CornerPoint(ViewWindow(), corner);
    // Reaches kHandle to each side of the corner, twice the width of the drawn handle, so a press
    // just beside it still takes it.
    if (std::abs(at.x() - viewPoint.x()) <= kHandle &&
        std::abs(at.y() - viewPoint.y()) <= kHandle) {
      return corner;
    }
  }
  return std::nullopt;
}

void TSourceView::SetFrame(const FrameRect& frame) {
  frame_ = frame;
  update();
}

// Sizes the view from the image held now. SetImage does not resize, so a picture of another size
// needs SetZoom again after it. A width of 101 at zoom 0.5 gives 50.5, rounded to 51.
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
  const QRectF window = ViewWindow();
  // Dark and light dashes: the rectangle shows on any picture.
  painter.setPen(QPen(Qt::black, 1));
  // A one-pixel outline reaches one pixel past its rectangle at the right and bottom; drawn one
  // smaller, it stays within the window.
  painter.drawRect(window.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
  painter.drawRect(window.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  for (const Workspace::Corner corner : kCorners) {
    const QPointF at = CornerPoint(window.adjusted(0, 0, -1, -1), corner);
    // A window at the picture's edge keeps its handles whole, inside the view.
    const double left = std::clamp(at.x() - kHandle / 2, 0.0, width() - kHandle);
    const double top = std::clamp(at.y() - kHandle / 2, 0.0, height() - kHandle);
    painter.drawRect(QRectF(left, top, kHandle, kHandle));
  }
}

// A drag can leave the view, so coordinates may be negative. floor keeps them apart from pixel 0:
// at zoom 1, -0.5 becomes -1, where a plain cast would give 0. The zoom must not be 0.
QPoint TSourceView::PicturePoint(QPointF viewPoint) const {
  return QPoint(static_cast<int>(std::floor(viewPoint.x() / zoom_)),
                static_cast<int>(std::floor(viewPoint.y() / zoom_)));
}

// The corner is not held within the picture here, so onMove can receive negative coordinates.
void TSourceView::Drag(QPointF viewPoint) {
  const QPoint at = PicturePoint(viewPoint) - grip_;
  if (onMove) onMove(at.x(), at.y());
}

void TSourceView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || frame_.width == 0) return;
  // Comes before any onMove or onCorner of this drag, so the receiver can note the state the drag
  // starts from.
  if (onDragStarted) onDragStarted();
  // Handles are tried before the window, for they overlap its inside and a press there would
  // otherwise move it.
  corner_ = CornerAt(event->position());
  if (corner_) return;  // sized as the handle moves
  const QPoint at = PicturePoint(event->position());
  const QRect window(frame_.x, frame_.y, frame_.width, frame_.height);
  // Held where it was grasped; a press outside brings the window's centre there.
  grip_ = window.contains(at) ? at - window.topLeft() : QPoint(frame_.width / 2, frame_.height / 2);
  dragging_ = true;
  // Reports at once, so that a press outside moves the window without waiting for the mouse. With
  // a 100 x 60 window and a press at (300, 200), the grip is (50, 30) and the new corner (250,
  // 170).
  Drag(event->position());
}

void TSourceView::mouseMoveEvent(QMouseEvent* event) {
  // The corner taken at the press stays in hand even when the pointer crosses another handle, and
  // the cursor stays as it was, since both kinds of drag return before it is chosen.
  if (corner_) {
    const QPoint at = PicturePoint(event->position());
    if (onCorner) onCorner(*corner_, at.x(), at.y());
    return;
  }
  if (dragging_) {
    Drag(event->position());
    return;
  }
  using Corner = Workspace::Corner;
  const std::optional<Corner> corner = CornerAt(event->position());
  if (corner) {
    const bool falling = *corner == Corner::TopLeft || *corner == Corner::BottomRight;
    setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
  } else if (frame_.width > 0 && ViewWindow().contains(event->position())) {
    setCursor(Qt::SizeAllCursor);
  } else {
    unsetCursor();
  }
}

void TSourceView::mouseReleaseEvent(QMouseEvent*) {
  // A release that ends no drag, such as that of a right click, must not report an end without a
  // start.
  if (!dragging_ && !corner_) return;
  dragging_ = false;
  corner_.reset();
  if (onDragEnded) onDragEnded();
}

void TSourceView::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120, and the division drops the rest: 240 gives 2 steps, 60 gives none and is
  // passed on.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0 || frame_.width == 0 || !onZoom) {
    event->ignore();  // the scroll box scrolls
    return;
  }
  onZoom(steps);
}

// True means the key is used up, even when no callback is set to act on it.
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
      // Counted from the frame last set: with x at 40, Shift and Left ask for 30, and a repeat
      // goes further only once SetFrame has brought the new place.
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
