#pragma once

#include <QWidget>

#include "workspace/window_port.h"

namespace zektrel {

// The small histogram under 黒点 / 白点 / 自動レベル補正: the grays the tone works on, dark to
// bright, with the black and white points it stretches between marked (the part they cut off
// shaded).
class THistogramView : public QWidget {
 public:
  explicit THistogramView(QWidget* parent);

  void Show(const ToneHistogram& histogram);
  const ToneHistogram& Shown() const { return histogram_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ToneHistogram histogram_;
  bool shown_ = false;
};

}  // namespace zektrel
