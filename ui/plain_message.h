#pragma once

#include <QMessageBox>
#include <QString>

namespace zektrel {

// A plain message: the application title as caption, no icon, one "OK" that Enter and Esc
// both press, placed in the middle of the screen.
void PreparePlainMessage(QMessageBox& box, const QString& text);

// Puts a window in the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

}  // namespace zektrel
