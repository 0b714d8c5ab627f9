#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zektrel {

// The editor of the text appended to saved files, as large as the user makes it, with the bytes
// a saved file keeps below the text. It is made once and reused; every opening refills it and
// puts the focus in the text.
class TTextEditDlg : public QDialog {
 public:
  explicit TTextEditDlg(QWidget* parent);

  // Fills the memo (CR, LF and CR LF each break a line), focuses the dialog and centres it over
  // the main window; the caller then runs it modally.
  void Prepare(const QString& text);
  // The memo's lines joined by CR LF; lines that only wrap on screen stay one line.
  QString Text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowBytes();

  QPlainTextEdit* Memo_;
  QWidget* Panel1_;
  QLabel* LabelBytes_;  // code page 932 bytes used and left
  QPushButton* OKBtn_;
  QPushButton* CancelBtn_;
};

}  // namespace zektrel
