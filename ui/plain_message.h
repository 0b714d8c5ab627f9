#pragma once

#include <QMessageBox>
#include <QString>

namespace zektrel {

// A plain message: the application title as caption, no icon, one "OK" that Enter and Esc
// both press, placed over the window it belongs to.
void PreparePlainMessage(QMessageBox& box, const QString& text);

// Puts a dialog in the middle of the window it belongs to, or of the screen when it has none.
void CentreOverOwner(QWidget& dialog);

}  // namespace zektrel
