#include "ui/TextEditDlgUnit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "datafile/text.h"
#include "ui/design.h"
#include "ui/plain_message.h"
#include "workspace/text_size.h"

namespace zektrel {

TTextEditDlg::TTextEditDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextEditDlg"));
  setWindowTitle(QStringLiteral("付加ﾃｷｽﾄ編集"));
  setFont(UiFont());
  const DesignScale scale(font());
  // The design's size to start with; it may be made larger, and the memo grows with it.
  resize(scale(542), scale(369));

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  Memo_ = new QPlainTextEdit(this);
  Memo_->setObjectName(QStringLiteral("Memo"));
  Memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Lines wrap, so only a long text needs the vertical bar.
  Memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo_->setTabChangesFocus(true);
  Memo_->installEventFilter(this);
  rows->addWidget(Memo_, 1);

  Panel1_ = new QWidget(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  auto* bar = new QHBoxLayout(Panel1_);
  bar->setContentsMargins(scale(8), scale(8), scale(8), scale(8));
  bar->setSpacing(scale(8));
  rows->addWidget(Panel1_);

  LabelBytes_ = new QLabel(Panel1_);
  LabelBytes_->setObjectName(QStringLiteral("LabelBytes"));
  bar->addWidget(LabelBytes_, 1);
  connect(Memo_, &QPlainTextEdit::textChanged, this, &TTextEditDlg::ShowBytes);

  OKBtn_ = new QPushButton(QStringLiteral("OK"), Panel1_);
  OKBtn_->setObjectName(QStringLiteral("OKBtn"));
  OKBtn_->setMinimumWidth(scale(75));
  OKBtn_->setDefault(true);
  connect(OKBtn_, &QPushButton::clicked, this, &QDialog::accept);
  bar->addWidget(OKBtn_);

  CancelBtn_ = new QPushButton(QStringLiteral("キャンセル"), Panel1_);
  CancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn_->setMinimumWidth(scale(75));
  connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
  bar->addWidget(CancelBtn_);
  // Never so small that the count beside the buttons is cut.
  LabelBytes_->setText(QString::fromStdString(TextSizeCaption(std::string(1300, 'a'))));
  setMinimumSize(sizeHint().width(), scale(160));
}

void TTextEditDlg::Prepare(const QString& text) {
  Memo_->setPlainText(QString::fromStdString(WithLineBreaks(text.toStdString(), "\n")));
  ShowBytes();
  // Every opening starts typing in the text, at its end.
  Memo_->moveCursor(QTextCursor::End);
  Memo_->setFocus();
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
