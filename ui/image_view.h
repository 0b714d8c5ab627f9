#pragma once

#include <QImage>
#include <QWidget>

namespace zektrel {

// An image control: the picture at its natural size from the top-left corner, shrunk in
// proportion only when it does not fit, never smoothed (a preview must show the very pixels).
// A preview of the handheld's screen can instead draw every screen pixel as the same whole
// number of device pixels, whatever the device pixel ratio, in the middle of the view.
class TImageView : public QWidget {
 public:
  explicit TImageView(QWidget* parent);

  // The view keeps `image` as given; one that wraps foreign pixels must outlive its showing.
  void SetImage(const QImage& image);
  void Clear();
  const QImage& Image() const { return image_; }

  // Exact drawing: each screen pixel, held as `replication` x `replication` image pixels, is
  // meant `zoom` logical pixels wide and drawn floor(zoom x ratio) device pixels wide (at least 1).
  void SetExactPixels(int zoom, int replication);
  // The device pixels one screen pixel takes at the given device pixel ratio.
  int DevicePixelsPerScreenPixel(double ratio) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  int zoom_ = 0;  // 0: natural size
  int replication_ = 1;
};

}  // namespace zektrel
