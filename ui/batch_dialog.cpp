/*
 * Builds the two dialogs around a batch conversion: one that asks where the results go and what to
 * do with existing ones, and one that lists the outcome. The first keeps no state beyond its
 * controls; the caller runs it and, once it is accepted, calls Choice to turn them into a
 * BatchChoice. The second only shows text made by its caller.
 */
#include "ui/batch_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/design.h"
#include "ui/setting_group.h"

namespace zektrel {

TBatchDialog::TBatchDialog(std::size_t count, const QString& folder, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BatchDialog"));
  setWindowTitle(QStringLiteral("一括変換"));
  auto* rows = new QVBoxLayout(this);
  rows->addWidget(new QLabel(QStringLiteral("%1 枚の画像を今の設定で変換します").arg(count), this));
  beside_ = new QRadioButton(WithAltKey(QStringLiteral("画像と同じﾌｫﾙﾀﾞに保存"), u'I'), this);
  beside_->setObjectName(QStringLiteral("RbBeside"));
  beside_->setChecked(true);
  rows->addWidget(beside_);
  auto* line = new QHBoxLayout;
  // Both radio buttons have the dialog as parent, which makes them exclusive although they sit in
  // different layouts; checking this one clears beside_.
  inFolder_ = new QRadioButton(WithAltKey(QStringLiteral("保存先ﾌｫﾙﾀﾞ"), u'O'), this);
  inFolder_->setObjectName(QStringLiteral("RbFolder"));
  folder_ = new QLineEdit(folder, this);
  folder_->setObjectName(QStringLiteral("EdOutputFolder"));
  folder_->setMinimumWidth(DesignScale(font())(260));
  auto* browse = new QPushButton(QStringLiteral("参照…"), this);
  browse->setObjectName(QStringLiteral("BtnBrowse"));
  line->addWidget(inFolder_);
  line->addWidget(folder_, 1);
  line->addWidget(browse);
  rows->addLayout(line);
  // textEdited comes only from the user's typing, so the folder passed to the constructor does not
  // move the choice away from beside_.
  connect(folder_, &QLineEdit::textEdited, this, [this] { inFolder_->setChecked(true); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("保存先ﾌｫﾙﾀﾞ"), folder_->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty string means the folder dialog was cancelled; the typed folder and the radio choice
    // then stay as they were.
    if (chosen.isEmpty()) return;
    folder_->setText(chosen);
    // Needed here as well, since setText does not emit textEdited.
    inFolder_->setChecked(true);
  });
  replace_ =
      new QCheckBox(WithAltKey(QStringLiteral("既にある .zkt ﾌｧｲﾙを置き換える"), u'R'), this);
  replace_->setObjectName(QStringLiteral("CbReplace"));
  replace_->setToolTip(QStringLiteral("ｵﾌのときは、.zkt ﾌｧｲﾙが既にある画像を飛ばします"));
  rows->addWidget(replace_);
  auto* buttons = new QDialogButtonBox(this);
  // The default button, so Enter starts the conversion.
  buttons->addButton(QStringLiteral("変換"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  rows->addWidget(buttons);
}

// outputFolder is filled only when the folder choice is checked, otherwise it stays as BatchChoice
// initialises it. Blanks around the path are cut, so a box holding only spaces gives an empty
// path. The folder is not checked for existence here.
BatchChoice TBatchDialog::Choice() const {
  BatchChoice choice;
  if (inFolder_->isChecked()) choice.outputFolder = folder_->text().trimmed().toStdString();
  choice.existing =
      replace_->isChecked() ? BatchChoice::Existing::Replace : BatchChoice::Existing::Skip;
  return choice;
}

TBatchResultDialog::TBatchResultDialog(const QString& summary, const QString& lines,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("BatchResult"));
  setWindowTitle(kAppTitle);
  auto* rows = new QVBoxLayout(this);
  rows->addWidget(new QLabel(summary, this));
  auto* list = new QPlainTextEdit(lines, this);
  list->setObjectName(QStringLiteral("ResultList"));
  list->setReadOnly(true);
  // One line per picture stays one line; long ones scroll sideways.
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  const DesignScale scale(font());
  list->setMinimumSize(scale(480), scale(200));
  rows->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  rows->addWidget(buttons);
  // Never taller than a part of the screen: the list scrolls instead.
  resize(scale(560), scale(320));
}

}  // namespace zektrel
