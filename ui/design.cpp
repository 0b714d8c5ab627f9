/*
 * Picks the interface font and converts design coordinates to pixels by the ratio of the font's
 * line height to the design's text height.
 */
#include "ui/design.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cmath>

namespace zektrel {

namespace {
constexpr int kDesignTextHeight = 12;
}

QFont UiFont() {
  const QString preferred = QStringLiteral("ＭＳ Ｐゴシック");
  QFont font(QFontDatabase::hasFamily(preferred) ? preferred : QStringLiteral("IPAPGothic"));
  font.setPixelSize(kDesignTextHeight);
  return font;
}

DesignScale::DesignScale(const QFont& font)
    : factor_(static_cast<double>(QFontMetrics(font).height()) / kDesignTextHeight) {}

int DesignScale::operator()(int designValue) const {
  return static_cast<int>(std::lround(designValue * factor_));
}

// With a line height of 16, x 8 and width 176 give edges 11 and 245, so the width is 234, not the
// 235 of scaling it alone.
QRect DesignScale::Rect(int x, int y, int width, int height) const {
  const int left = (*this)(x);
  const int top = (*this)(y);
  return QRect(left, top, (*this)(x + width) - left, (*this)(y + height) - top);
}

}  // namespace zektrel
