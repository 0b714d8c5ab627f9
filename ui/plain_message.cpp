/*
 * Fills in a message box with its single button and centres dialogs over the owner window, or over
 * the usable part of the screen when the owner is absent or hidden.
 */
#include "ui/plain_message.h"

#include <QPushButton>
#include <QScreen>

#include "ui/design.h"

namespace zektrel {

void PreparePlainMessage(QMessageBox& box, const QString& text) {
  box.setWindowTitle(kAppTitle);
  box.setIcon(QMessageBox::NoIcon);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // The box takes its size before it is centred, because CentreOverOwner works from the current
  // frame.
  box.adjustSize();
  CentreOverOwner(box);
}

void CentreOverOwner(QWidget& dialog) {
  QRect over;
  if (const QWidget* owner = dialog.parentWidget(); owner != nullptr && owner->isVisible()) {
    over = owner->window()->frameGeometry();
  } else if (const QScreen* screen = dialog.screen()) {
    over = screen->availableGeometry();
  } else {
    return;
  }
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(over.center());
  dialog.move(frame.topLeft());
}

}  // namespace zektrel
