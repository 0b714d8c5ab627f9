#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace zektrel {

// The caption of the main window and of every message box, and the application's name.
inline const QString kAppTitle = QStringLiteral("Zektrel for P/ECE 変換");

// "ＭＳ Ｐゴシック" where installed, otherwise IPA's proportional gothic, 12 pixels high.
QFont UiFont();

// The layout is drawn for 12-pixel text at 96 dpi; a font whose lines are taller or shorter
// scales every position and size by the same ratio, so the captions keep their room.
class DesignScale {
 public:
  explicit DesignScale(const QFont& font);

  int operator()(int designValue) const;
  // Edges are scaled, not the size, so that neighbouring controls stay flush.
  QRect Rect(int x, int y, int width, int height) const;

 private:
  double factor_;
};

}  // namespace zektrel
