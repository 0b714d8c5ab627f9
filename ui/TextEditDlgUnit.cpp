/*
 * A fixed-size editor around a plain-text memo, with text passing between two line-break forms:
 * Prepare has the breaks rewritten as LF for the memo, and Text turns them back into CR LF for the
 * caller. Each edit recounts the size caption from the CR LF form. A caller runs Prepare before
 * each modal run and reads Text afterwards; the widgets live on in between, and done notes where
 * the focus was.
 */
#include "ui/TextEditDlgUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "datafile/text.h"
#include "ui/design.h"
#include "ui/plain_message.h"
#include "workspace/text_size.h"

namespace zektrel {

TTextEditDlg::TTextEditDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TextEditDlg"));
  setWindowTitle(QStringLiteral("付加ﾃｷｽﾄ編集"));
  setFont(UiFont());
  const DesignScale scale(font());
  setFixedSize(scale(542), scale(369));

  Memo_ = new QPlainTextEdit(this);
  Memo_->setObjectName(QStringLiteral("Memo"));
  Memo_->setGeometry(scale.Rect(0, 0, 542, 328));
  Memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves on to the buttons instead of typing a tab character, so the keyboard can leave the
  // memo.
  Memo_->setTabChangesFocus(true);
  Memo_->installEventFilter(this);

  Panel1_ = new QWidget(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  Panel1_->setGeometry(scale.Rect(0, 328, 542, 41));

  LabelBytes_ = new QLabel(Panel1_);
  LabelBytes_->setObjectName(QStringLiteral("LabelBytes"));
  LabelBytes_->setGeometry(scale.Rect(8, 8, 176, 25));
  connect(Memo_, &QPlainTextEdit::textChanged, this, &TTextEditDlg::ShowBytes);

  OKBtn_ = new QPushButton(QStringLiteral("OK"), Panel1_);
  OKBtn_->setObjectName(QStringLiteral("OKBtn"));
  OKBtn_->setGeometry(scale.Rect(189, 8, 75, 25));
  OKBtn_->setDefault(true);
  connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn_ = new QPushButton(QStringLiteral("キャンセル"), Panel1_);
  CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn_->setGeometry(scale.Rect(277, 8, 75, 25));
  connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
}

// On the first opening, or if the remembered control is gone, lastFocus_ is null and the memo
// takes the focus.
void TTextEditDlg::Prepare(const QString& text) {
  Memo_->setPlainText(QString::fromStdString(WithLineBreaks(text.toStdString(), "\n")));
  ShowBytes();
  (lastFocus_ ? lastFocus_.data() : Memo_)->setFocus();
  CentreOverOwner(*this);
}

void TTextEditDlg::ShowBytes() {
  // Measured through Text, so a line break counts as CR LF: "a" and "b" on two lines go in as four
  // characters.
  LabelBytes_->setText(QString::fromStdString(TextSizeCaption(Text().toStdString())));
}

QString TTextEditDlg::Text() const {
  return Memo_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void TTextEditDlg::done(int result) {
  // OK, Cancel and closing the window all end here, so this one place catches the focus, before
  // the base class hides the dialog.
  lastFocus_ = focusWidget();
  QDialog::done(result);
}

bool TTextEditDlg::eventFilter(QObject* watched, QEvent* event) {
  // In the memo Esc does nothing; only on a button does it cancel the dialog.
  if (watched == Memo_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // True ends the key's handling here; otherwise it could reach QDialog, which takes Esc as
    // reject.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zektrel
