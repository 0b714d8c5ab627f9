#pragma once

#include <QImage>
#include <QWidget>

namespace zektrel {

// An image control: the picture at its natural size from the top-left corner, shrunk in
// proportion only when it does not fit, never smoothed (a preview must show the very pixels).
class TImageView : public QWidget {
 public:
  explicit TImageView(QWidget* parent);

  // The view keeps `image` as given; one that wraps foreign pixels must outlive its showing.
  void SetImage(const QImage& image);
  void Clear();
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace zektrel
