#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "workspace/window_port.h"
#include "workspace/workspace.h"

class QAction;
class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSplitter;

namespace zektrel {

class TBackgroundWork;
class TEditPanel;
class TFramingBar;
class TRecentFiles;
class TSourceView;
class TTextEditDlg;
class TZoomWindow;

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
  ConversionSettings PeekSettings() override;
  void SetSettings(const ConversionSettings& settings) override;
  bool ReadScreenPreview() override;
  void SetAppendText(bool on) override;
  void SizeSourceView(int width, int height) override;
  void PaintSourceView(const RgbView& pixels) override;
  void ShowPreviews(const LevelImage& converted, const BigView& bigView) override;
  void ShowFrame(const FrameRect& frame) override;
  void ShowBefore(const FrameRect& region, std::uint8_t pad) override;
  void ShowHistogram(const ToneHistogram& histogram) override;
  void ShowMessage(const std::string& text, const std::string& detail) override;
  void ShowStatus(const std::string& text) override;
  void ShowDocument(const DocumentState& state) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> AskSubstitute(const std::string& question,
                                           const std::string& substitute) override;
  bool AskReplace(const std::string& path) override;
  SaveChoice AskSaveChanges() override;
  void PostClose() override;
  void RunInBackground(std::function<void()> work, std::function<void()> done,
                       std::shared_ptr<const DecodeProgress> progress) override;
  std::optional<std::string> AskExportFile(const std::string& folder,
                                           const std::string& name) override;
  std::optional<std::string> AskPresetName(const std::vector<std::string>& names) override;
  std::optional<std::string> AskPreset(const std::vector<std::string>& names) override;
  void ShowFramingChoices(bool fit, std::uint8_t pad, bool enlarge) override;
  std::optional<std::string> AskFolder() override;
  OfferedPicture ClipboardPicture() override;
  std::optional<BatchChoice> AskBatchChoice(std::size_t count) override;
  void RunWithProgress(const std::string& title, std::function<void()> work,
                       std::shared_ptr<DecodeProgress> progress) override;

  // Whether background work is still running or its result is still to be taken.
  bool Busy() const;

 protected:
  // Every modal dialog of the window runs through here, so that tests can answer in the
  // user's place without a dialog ever waiting for input.
  virtual int ExecDialog(QDialog& dialog);

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A preset's name, chosen from `names` or (`typed`) typed; none on cancel.
  std::optional<std::string> AskPreset(const std::string& title,
                                       const std::vector<std::string>& names, bool typed);
  // The save dialog for a file of `filter`'s kind, the extension added to a name without one.
  std::optional<std::string> AskSaveAs(const QString& dialogName, const QString& filter,
                                       const std::string& extension, const std::string& folder,
                                       const std::string& name);
  // Runs a file dialog: its first chosen path, or none on cancel.
  std::optional<QString> ChosenPath(QFileDialog& dialog);
  void CreateMenu();
  void CreateStatusBar();
  void SetZoomWindow(int zoom);
  // The zoom window's before pane, when 変換前と並べる is on: the source view's pixels of the
  // workspace's region, smoothed to the preview's size, on the pad where the region passes the
  // picture.
  void ShowBeforePane();
  void ShowVersion();

  void FormCreate();
  void OpenItemClick();
  void SaveItemClick();
  void ExitItemClick();
  void WMDropFiles(const std::vector<std::string>& paths);
  // Natural size, or the whole picture in the scroll box's view.
  void UpdateSourceZoom();

  QMenu* FileItem_;
  QAction* OpenItem_;
  QAction* SaveItem_;
  QAction* BatchItem_;
  QMenu* RecentItem_;
  QAction* N1_;
  QAction* ExitItem_;
  QAction* AutoConvertItem_;
  QAction* KeepSettingsItem_;
  QAction* Zoom3Item_;
  QAction* Zoom4Item_;

  QSplitter* Splitter_;
  QWidget* SourcePane_;
  TFramingBar* FramingBar_;
  QScrollArea* SceScrollBox_;
  TSourceView* SceImege_;
  TEditPanel* EditPanel_;
  TTextEditDlg* TextEditDlg_;
  TZoomWindow* ZoomWindow_ = nullptr;
  QAction* CompareItem_;
  FrameRect before_;  // the picture's part the result shows, and the pad around it
  std::uint8_t beforePad_ = 255;
  QLabel* SizeLabel_;
  QLabel* CropLabel_;
  QLabel* TextLabel_;
  QLabel* StaleLabel_;  // the previews are older than the settings
  QProgressBar* Progress_;

  // What the file dialogs last used, for the rest of the run.
  QString openFile_;
  QString openFilter_;
  QString saveFolder_;
  QString shownPath_;  // the document last put into the title

  std::unique_ptr<TRecentFiles> recent_;
  std::unique_ptr<TBackgroundWork> background_;

  Workspace workspace_;
};

}  // namespace zektrel
