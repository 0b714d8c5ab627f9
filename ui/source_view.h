#pragma once

#include <functional>
#include <optional>

#include "ui/image_view.h"
#include "workspace/window_port.h"
#include "workspace/workspace.h"

namespace zektrel {

// The source picture at a zoom (natural size, or fitted to the view), never smoothed, with the
// converted window drawn over it and a handle at each corner. Dragging or the arrow keys move the
// window, dragging a handle sizes it from that corner, the wheel or + and - size it about its
// centre; each is handed on in the picture's own pixels. The cursor shows what a drag would do.
class TSourceView : public TImageView {
 public:
  explicit TSourceView(QWidget* parent);

  void SetFrame(const FrameRect& frame);
  // Picture pixels per view pixel's side; the view takes the picture's size at that zoom.
  void SetZoom(double zoom);
  double Zoom() const { return zoom_; }

  // The keys of the view (held by the scroll box around it): the arrows move the window a pixel,
  // ten with Shift, and + and - size it as a wheel step does. False for any other key, or when
  // no window is drawn.
  bool FrameKey(const QKeyEvent& event);

  std::function<void(int x, int y)> onMove;  // the window's new top-left corner
  std::function<void(int steps)> onZoom;     // wheel steps, away from the user positive
  // A corner handle dragged to the picture pixel (x, y).
  std::function<void(Workspace::Corner corner, int x, int y)> onCorner;
  // A drag of the window or a handle begins (the button pressed) and ends (let go).
  std::function<void()> onDragStarted;
  std::function<void()> onDragEnded;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint PicturePoint(QPointF viewPoint) const;
  // The window in view pixels, and the corner whose handle lies under `viewPoint`.
  QRectF ViewWindow() const;
  std::optional<Workspace::Corner> CornerAt(QPointF viewPoint) const;
  void Drag(QPointF viewPoint);

  FrameRect frame_;
  double zoom_ = 1.0;
  bool dragging_ = false;
  std::optional<Workspace::Corner> corner_;  // the handle being dragged
  QPoint grip_;                              // where in the window the drag holds it
};

}  // namespace zektrel
