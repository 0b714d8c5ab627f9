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
  box.adjustSize();
  CentreOnScreen(box);
}

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

}  // namespace zektrel
