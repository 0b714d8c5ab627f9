/*
 * Paints the counts of 256 grays as bars, with the two cut-off points over them. Show keeps a copy
 * of the histogram and asks for a repaint; paintEvent works only from that copy. Until the first
 * Show, just the empty frame is painted.
 */
#include "ui/histogram_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zektrel {

THistogramView::THistogramView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Histogram"));
  setToolTip(QStringLiteral("変換する明るさの分布。縦線は黒点と白点 (自動レベル補正ではその値)"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize THistogramView::sizeHint() const { return {128, fontMetrics().height() * 2}; }

void THistogramView::Show(const ToneHistogram& histogram) {
  histogram_ = histogram;
  shown_ = true;
  update();
}

void THistogramView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(area, palette().base());
  painter.setPen(palette().mid().color());
  painter.drawRect(area);
  if (!shown_) return;
  // Splits the width into 256 equal columns, so that gray g fills x(g) to x(g + 1): in an area 128
  // wide, gray 64 starts 32 from the left.
  const auto x = [&](double gray) { return area.left() + area.width() * gray / 256.0; };
  // Shaded where the points cut off: those grays become black or white.
  const QColor cut = palette().mid().color();
  painter.fillRect(
      QRectF(area.left(), area.top(), x(histogram_.black) - area.left(), area.height()),
      QColor(cut.red(), cut.green(), cut.blue(), 90));
  // The white point itself is not cut off, so the shade starts at its right edge: with white at
  // 255 that is x(256), the right border, and the shade has no width.
  painter.fillRect(QRectF(x(histogram_.white + 1), area.top(),
                          area.right() - x(histogram_.white + 1), area.height()),
                   QColor(cut.red(), cut.green(), cut.blue(), 90));
  // Counts on a square-root scale, so that a few grays still show beside a large flat area.
  const int most = *std::max_element(histogram_.counts.begin(), histogram_.counts.end());
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().text());
  // The test of most keeps a histogram without counts from dividing by zero.
  for (int gray = 0; gray < 256 && most > 0; ++gray) {
    // With 400 as the largest count, a gray counted 4 times gets a tenth of the height; in plain
    // proportion it would get a hundredth.
    const double height = area.height() * std::sqrt(histogram_.counts[gray] / double(most));
    painter.drawRect(QRectF(x(gray), area.bottom() - height, x(gray + 1) - x(gray), height));
  }
  painter.setPen(QPen(palette().highlight().color(), 1));
  for (const double point : {histogram_.black, histogram_.white + 1}) {
    painter.drawLine(QPointF(x(point), area.top()), QPointF(x(point), area.bottom()));
  }
}

}  // namespace zektrel
