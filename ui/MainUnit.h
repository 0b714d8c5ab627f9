#pragma once

#include <QMainWindow>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "workspace/window_port.h"
#include "workspace/workspace.h"

class QAction;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;

namespace zektrel {

class DesignScale;
class TImageView;
class TRadioGroup;
class TTextEditDlg;
class TUpDown;

// The main window. Every event is handed to one workspace command; the window itself only
// draws what the workspace tells it and asks the user what the workspace needs to know.
class TMainForm : public QMainWindow, public WindowPort {
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Files named on the command line, opened as if they had been dropped on the window.
  void OpenCommandLine(const QStringList& paths);

  const Workspace& workspace() const { return workspace_; }

  std::optional<std::string> AskOpenFile() override;
  std::optional<std::string> AskSaveFile(const std::string& folder,
                                         const std::string& name) override;
  std::optional<std::string> RunTextEditor(const std::string& text) override;
  ConversionSettings ReadSettings() override;
  void SetSettings(const ConversionSettings& settings) override;
  void SetAppendText(bool on) override;
  void SizeSourceView(int width, int height) override;
  void PaintSourceView(const RgbView& pixels) override;
  void ShowPreviews(const LevelImage& converted, const BigView& bigView) override;
  void ShowMessage(const std::string& text) override;
  bool Confirm(const std::string& question) override;
  bool AskReplace(const std::string& path) override;
  SaveChoice AskSaveChanges() override;
  void PostClose() override;

 protected:
  // Every modal dialog of the window runs through here, so that tests can answer in the
  // user's place without a dialog ever waiting for input.
  virtual int ExecDialog(QDialog& dialog);

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenu();
  void CreateEditPanel(const DesignScale& scale);

  void FormCreate();
  void OpenItemClick();
  void BtnSaveClick();
  void ExitItemClick();
  void BtnTransformClick();
  void CbAddTextClick();
  void BtnTextEditClick();
  void WMDropFiles(const std::vector<std::string>& paths);

  QMenu* FileItem_;
  QAction* OpenItem_;
  QAction* SaveItem_;
  QAction* N1_;
  QAction* ExitItem_;

  QSplitter* Splitter_;
  QScrollArea* SceScrollBox_;
  TImageView* SceImege_;
  QWidget* EditPanel_;
  TRadioGroup* RgKijyun_;
  TRadioGroup* RgGensyoku1_;
  TRadioGroup* RgGensyoku2_;
  QLabel* Label1_;
  QLineEdit* EdBright_;
  TUpDown* UdBright_;
  QCheckBox* CbAddText_;
  QPushButton* BtnTextEdit_;
  QPushButton* BtnTransform_;
  QPushButton* BtnSave_;
  QFrame* NormalPanel_;
  TImageView* NormalImage_;
  QFrame* BigPanel_;
  TImageView* BigImage_;
  TTextEditDlg* TextEditDlg_;

  // What the file dialogs last used, for the rest of the run.
  QString openFile_;
  QString openFilter_;
  QString saveFolder_;

  Workspace workspace_;
};

}  // namespace zektrel
