/*
 * Builds the main window and stands between the user and `workspace_`. Menu items, shortcuts,
 * drops and gestures on the source view become workspace calls, while the workspace, which holds a
 * reference to this window, has it ask questions, run dialogs and show pictures, frames and
 * document state. Settings live in `EditPanel_`, the picture in `SceImege_`, and the optional zoom
 * window is refreshed from both. The constructor's order matters: menus and status bar come first
 * because later steps use their actions and widgets, and stored options are applied once the
 * controls exist. The folder and filter last chosen are kept in members for the next dialog.
 */
#include "ui/MainUnit.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "batch/gray_png.h"
#include "datafile/zektrel_file.h"
#include "engine/file_path.h"
#include "source/source_formats.h"
#include "ui/TextEditDlgUnit.h"
#include "ui/background_work.h"
#include "ui/batch_dialog.h"
#include "ui/design.h"
#include "ui/edit_panel.h"
#include "ui/framing_bar.h"
#include "ui/look_menu.h"
#include "ui/plain_message.h"
#include "ui/recent_files.h"
#include "ui/source_view.h"
#include "ui/zoom_window.h"
#include "workspace/messages.h"

namespace zektrel {

namespace {

// Filters are written as "text|pattern" pairs; `NameFilters` must turn them into Qt's form before
// a dialog gets them.
const QString kSaveFilter = QStringLiteral("Zektrel for P/ECE(*.zkt)|*.zkt");
const QString kPngFilter = QStringLiteral("PNG(*.png)|*.png");
// 画像(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png|Zektrel for P/ECE(*.zkt)|*.zkt
QString OpenFilter() {
  const QString patterns = QString::fromStdString(SourceExtensionList("*", ";", ";"));
  return QStringLiteral("画像(") + patterns + QStringLiteral(")|") + patterns + u'|' + kSaveFilter;
}

// "text|pattern;pattern|..." pairs become Qt's "text (pattern pattern)"; the dialogs hide the
// added pattern part, so the lists read exactly as the pairs' texts.
QStringList NameFilters(const QString& pairs) {
  const QStringList parts = pairs.split(u'|');
  QStringList filters;
  // Steps pair by pair: "PNG(*.png)|*.png" splits into two parts and yields the one entry
  // "PNG(*.png) (*.png)". A last text without a pattern is left out, since `i + 1` must still be a
  // valid index.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

// Returns the paths in the order offered. Web addresses and other URLs that are not local are
// skipped, and null mime data gives an empty list.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

// What a drop or the clipboard offers: its local files, and the bytes of its first image
// format (a browser offers the picture's own file as image/png, image/jpeg, …).
OfferedPicture OfferedIn(const QMimeData* mime) {
  OfferedPicture offer;
  offer.files = LocalFiles(mime);
  if (mime == nullptr) return offer;
  for (const QString& format : mime->formats()) {
    if (!format.startsWith(QStringLiteral("image/"))) continue;
    const QByteArray bytes = mime->data(format);
    // A source may list a format and still deliver nothing for it; the loop then tries the next
    // image format instead of offering empty bytes.
    if (bytes.isEmpty()) continue;
    offer.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Stops at the first format with data, so the order in which the source lists its formats
    // decides which picture is taken.
    break;
  }
  return offer;
}

// What the window remembers between runs.
const QString kAutoConvertKey = QStringLiteral("autoConvert");
// Holds the on/off choice, written as soon as the menu item is clicked. The look itself goes under
// `kKeptLookKey` and is written only when the window closes.
const QString kKeepSettingsKey = QStringLiteral("keepSettings");
const QString kKeptLookKey = QStringLiteral("keptLook");

// The kinds of file in the dialogs' list in Japanese: Qt's translations leave "Folder" and
// "File" in English.
class JapaneseFileKinds : public QFileIconProvider {
 public:
  // The folder test comes first, so a folder named "photos.old" is still a folder. For files only
  // the last suffix counts: "a.tar.gz" is shown as "GZ ﾌｧｲﾙ".
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("ﾌｫﾙﾀﾞ");
    if (info.suffix().isEmpty()) return QStringLiteral("ﾌｧｲﾙ");
    return info.suffix().toUpper() + QStringLiteral(" ﾌｧｲﾙ");
  }
};

// Qt's own file dialog, large enough that sizes, types and dates are not cut.
void SizeFileDialog(QFileDialog& dialog, const DesignScale& scale) {
  // Static because the dialog does not take ownership of the provider; it has to outlive each
  // dialog that uses it.
  static JapaneseFileKinds kinds;
  // The icon provider and the child lookups below work only on Qt's widget dialog; a native one
  // has no such children.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&kinds);
  dialog.resize(scale(760), scale(460));
  // "splitter" and "treeView" are object names inside Qt's dialog. If one is not found, that part
  // keeps its default layout and the dialog still works.
  if (auto* places = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
    places->setSizes({scale(150), scale(610)});
  }
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = list->header();
    // Otherwise the last column would take the spare width, which is meant for the name column,
    // section 0.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
}

}  // namespace

// The workspace receives a reference to this window before any control exists, so nothing may make
// it call back until the body has created the widgets those calls use.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), workspace_(*this) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(kAppTitle);
  setWindowIcon(QIcon(QStringLiteral(":/zektrel/zektrel.png")));
  setFont(UiFont());
  // Taken from `font()`, so the font has to be set before this line for the design sizes to match
  // it.
  const DesignScale scale(font());

  CreateMenu();
  CreateStatusBar();

  Splitter_ = new QSplitter(Qt::Horizontal, this);
  Splitter_->setObjectName(QStringLiteral("Splitter"));
  // The same 2 pixels are counted as the handle in the width calculations below; change them
  // together.
  Splitter_->setHandleWidth(2);
  Splitter_->setChildrenCollapsible(false);

  SourcePane_ = new QWidget(Splitter_);
  SourcePane_->setObjectName(QStringLiteral("SourcePane"));
  auto* sourceLayout = new QVBoxLayout(SourcePane_);
  sourceLayout->setContentsMargins(0, 0, 0, 0);
  sourceLayout->setSpacing(0);
  FramingBar_ = new TFramingBar(workspace_, SourcePane_);
  sourceLayout->addWidget(FramingBar_);
  SceScrollBox_ = new QScrollArea(SourcePane_);
  sourceLayout->addWidget(SceScrollBox_, 1);
  SceScrollBox_->setObjectName(QStringLiteral("SceScrollBox"));
  SceScrollBox_->setFocusPolicy(Qt::StrongFocus);
  // The view keeps the size given by its own `resize` or zoom, and scroll bars appear when it is
  // larger than the box.
  SceScrollBox_->setWidgetResizable(false);
  SceScrollBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The arrow keys move the window while the view has the focus: it shows a mark then.
  SceScrollBox_->setStyleSheet(
      QStringLiteral("QScrollArea#SceScrollBox:focus { border: 2px solid palette(highlight); }"));
  SceScrollBox_->setMinimumSize(scale(120), scale(88));
  SceImege_ = new TSourceView(SceScrollBox_);
  SceImege_->setObjectName(QStringLiteral("SceImege"));
  SceImege_->resize(scale(105), scale(105));
  SceScrollBox_->setWidget(SceImege_);
  // Gestures go to the workspace and not straight to the framing bar. `ShowFrame` is the way back,
  // and it sets the frame on the view and the bar together so the two agree.
  SceImege_->onMove = [this](int x, int y) { workspace_.MoveFrame(x, y); };
  SceImege_->onZoom = [this](int steps) { workspace_.ZoomFrame(steps); };
  SceImege_->onCorner = [this](Workspace::Corner corner, int x, int y) {
    workspace_.DragCorner(corner, x, y);
  };
  SceImege_->onDragStarted = [this] { workspace_.FrameDragStarted(); };
  SceImege_->onDragEnded = [this] { workspace_.FrameDragEnded(); };
  // The viewport is watched for its resizes, which `eventFilter` needs to refit the picture. Both
  // filters are installed after `SceImege_` and `FramingBar_` are set, because the filter uses
  // them without a null check.
  SceScrollBox_->viewport()->installEventFilter(this);
  SceScrollBox_->installEventFilter(this);  // the view's keys, before the scroll box scrolls
  FramingBar_->onViewZoomChanged = [this] { UpdateSourceZoom(); };

  EditPanel_ = new TEditPanel(workspace_, scale, Splitter_);
  const int editWidth = EditPanel_->DesignWidth();
  EditPanel_->onNote = [this](const QString& note) { statusBar()->showMessage(note); };
  // The design's source width, or more when the framing controls need it to be seen whole.
  const int sourceWidth = std::max(scale(601 - 272 - 2), FramingBar_->sizeHint().width());
  // The framing controls are never cut, and the view keeps room to show the picture.
  SourcePane_->setMinimumWidth(FramingBar_->sizeHint().width());
  // The design's client height, with the status bar below it.
  resize(sourceWidth + 2 + editWidth,
         scale(444 + TEditPanel::LevelGroupGrowth()) + statusBar()->sizeHint().height());

  // Extra width goes to the picture when the window grows, while the edit panel keeps its width.
  Splitter_->setStretchFactor(0, 1);
  Splitter_->setStretchFactor(1, 0);
  Splitter_->setSizes({sourceWidth, editWidth});
  setCentralWidget(Splitter_);

  TextEditDlg_ = new TTextEditDlg(this);
  // After the controls, whose groups offer their reset on their own context menus too.
  AddLookItems(*menuBar()->findChild<QMenu*>(QStringLiteral("OptionsItem")), *this, workspace_);
  SceScrollBox_->setToolTip(QStringLiteral("読み込んだ画像。ﾌｧｲﾙをここへﾄﾞﾛｯﾌﾟしても開けます"));
  // Needs `Progress_` from `CreateStatusBar`. `Busy` and the `Run` methods use `background_`
  // without a null check, so they must not be reached before this line.
  background_ = std::make_unique<TBackgroundWork>(*this, *Progress_);

  // A default `QSettings` finds its store by the organization and application names, which must
  // therefore be set before the window is constructed.
  QSettings settings;
  // `setChecked` does not fire `triggered`, so the menu handlers do not run here. That is why the
  // workspace is told separately below, and why loading does not write the values back.
  AutoConvertItem_->setChecked(settings.value(kAutoConvertKey, false).toBool());
  KeepSettingsItem_->setChecked(settings.value(kKeepSettingsKey, false).toBool());
  workspace_.SetAutoConvert(AutoConvertItem_->isChecked());
  workspace_.SetKeepSettings(KeepSettingsItem_->isChecked());
  // Kept settings carry over to the next run too.
  if (KeepSettingsItem_->isChecked()) {
    workspace_.RestoreKeptLook(settings.value(kKeptLookKey).toString().toStdString());
  }
  FormCreate();
}

// Work still running holds only what it owns, but its result is handed to this window.
TMainForm::~TMainForm() { background_.reset(); }

bool TMainForm::Busy() const { return background_->Busy(); }

// The handlers are connected to `triggered`, which fires on a click or shortcut but not on
// `setChecked`. The constructor and `SetZoomWindow` rely on this to set check marks without
// starting the command again.
void TMainForm::CreateMenu() {
  FileItem_ = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  FileItem_->setObjectName(QStringLiteral("FileItem"));
  OpenItem_ = FileItem_->addAction(QStringLiteral("開く(&O)"), this, &TMainForm::OpenItemClick);
  OpenItem_->setObjectName(QStringLiteral("OpenItem"));
  OpenItem_->setShortcut(QKeySequence::Open);
  RecentItem_ = FileItem_->addMenu(QStringLiteral("最近使ったファイル(&R)"));
  RecentItem_->setObjectName(QStringLiteral("RecentItem"));
  // A path picked here is opened through the workspace like others; the list itself is fed by
  // `ShowDocument`.
  recent_ = std::make_unique<TRecentFiles>(
      *RecentItem_, [this](const QString& path) { workspace_.OpenFile(path.toStdString()); });
  SaveItem_ = FileItem_->addAction(QStringLiteral("保存(&S)"), this, &TMainForm::SaveItemClick);
  SaveItem_->setObjectName(QStringLiteral("SaveItem"));
  SaveItem_->setShortcut(QKeySequence::Save);
  QMenu* exportImage = FileItem_->addMenu(QStringLiteral("画像として書き出す(&E)"));
  exportImage->setObjectName(QStringLiteral("ExportItem"));
  // `scale` is captured by value because the loop variable is gone when the item is clicked. One
  // `arg` call fills both places of `%1`: scale 2 gives "2倍(&2)…" and the name "Export2Item".
  for (int scale = 1; scale <= Workspace::kMaxExportScale; ++scale) {
    exportImage
        ->addAction(QStringLiteral("%1倍(&%1)…").arg(scale), this,
                    [this, scale] { workspace_.ExportImage(scale); })
        ->setObjectName(QStringLiteral("Export%1Item").arg(scale));
  }
  BatchItem_ = FileItem_->addAction(QStringLiteral("一括変換(&B)…"), this,
                                    [this] { workspace_.BatchMenu(); });
  BatchItem_->setObjectName(QStringLiteral("BatchItem"));
  N1_ = FileItem_->addSeparator();
  N1_->setObjectName(QStringLiteral("N1"));
  ExitItem_ = FileItem_->addAction(QStringLiteral("終了(&X)"), this, &TMainForm::ExitItemClick);
  ExitItem_->setObjectName(QStringLiteral("ExitItem"));
  ExitItem_->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&D)"));
  edit->setObjectName(QStringLiteral("EditItem"));
  QAction* paste =
      edit->addAction(QStringLiteral("貼り付け(&P)"), this, [this] { workspace_.Paste(); });
  paste->setObjectName(QStringLiteral("PasteItem"));
  paste->setShortcut(QKeySequence::Paste);

  QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  view->setObjectName(QStringLiteral("ViewItem"));
  // `on` is the state after the click, so clicking an item that is already checked passes 0 and
  // hides the zoom window.
  Zoom3Item_ = view->addAction(QStringLiteral("3倍で表示(&3)"), this,
                               [this](bool on) { SetZoomWindow(on ? 3 : 0); });
  Zoom3Item_->setObjectName(QStringLiteral("Zoom3Item"));
  Zoom3Item_->setCheckable(true);
  Zoom4Item_ = view->addAction(QStringLiteral("4倍で表示(&4)"), this,
                               [this](bool on) { SetZoomWindow(on ? 4 : 0); });
  Zoom4Item_->setObjectName(QStringLiteral("Zoom4Item"));
  Zoom4Item_->setCheckable(true);
  CompareItem_ = view->addAction(QStringLiteral("変換前と並べる(&B)"), this, [this](bool on) {
    // The comparison is drawn inside the zoom window, so switching it on opens that window at 3 if
    // none is visible. An open window keeps its zoom.
    if (on && (ZoomWindow_ == nullptr || !ZoomWindow_->isVisible())) SetZoomWindow(3);
    // Also needed when the item is switched off, to take the picture out of the pane again.
    ShowBeforePane();
  });
  CompareItem_->setObjectName(QStringLiteral("CompareItem"));
  CompareItem_->setCheckable(true);

  QMenu* options = menuBar()->addMenu(QStringLiteral("設定(&E)"));
  // The constructor looks this menu up by name and dereferences the result, so both strings must
  // stay the same.
  options->setObjectName(QStringLiteral("OptionsItem"));
  AutoConvertItem_ = options->addAction(QStringLiteral("自動変換(&A)"), this, [this](bool on) {
    QSettings().setValue(kAutoConvertKey, on);
    workspace_.SetAutoConvert(on);
    // Comes after `SetAutoConvert`, so the workspace already knows the new state when it handles
    // the change.
    workspace_.SettingsChanged();
  });
  AutoConvertItem_->setObjectName(QStringLiteral("AutoConvertItem"));
  AutoConvertItem_->setCheckable(true);
  KeepSettingsItem_ =
      options->addAction(QStringLiteral("次の画像にも設定を引き継ぐ(&K)"), this, [this](bool on) {
        QSettings().setValue(kKeepSettingsKey, on);
        workspace_.SetKeepSettings(on);
      });
  KeepSettingsItem_->setObjectName(QStringLiteral("KeepSettingsItem"));
  KeepSettingsItem_->setCheckable(true);
  options->addSeparator();
  options
      ->addAction(QStringLiteral("名前を付けて保存(&S)…"), this,
                  [this] { workspace_.SavePresetMenu(); })
      ->setObjectName(QStringLiteral("SavePresetItem"));
  options->addAction(QStringLiteral("読み込み(&L)…"), this, [this] { workspace_.LoadPresetMenu(); })
      ->setObjectName(QStringLiteral("LoadPresetItem"));
  options->addSeparator();

  QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  help->setObjectName(QStringLiteral("HelpItem"));
  help->addAction(QStringLiteral("バージョン情報(&A)"), this, &TMainForm::ShowVersion)
      ->setObjectName(QStringLiteral("VersionItem"));
}

void TMainForm::CreateStatusBar() {
  SizeLabel_ = new QLabel(this);
  SizeLabel_->setObjectName(QStringLiteral("SizeLabel"));
  SizeLabel_->setToolTip(QStringLiteral("読み込んだ画像の大きさ (画素)"));
  CropLabel_ = new QLabel(this);
  CropLabel_->setObjectName(QStringLiteral("CropLabel"));
  CropLabel_->setToolTip(
      QStringLiteral("最後の変換で使った画像の範囲: 幅 × 高さ と左上の位置 (画素)"));
  TextLabel_ = new QLabel(this);
  TextLabel_->setObjectName(QStringLiteral("TextLabel"));
  TextLabel_->setToolTip(QStringLiteral("付加ﾃｷｽﾄの大きさ (Shift-JIS のﾊﾞｲﾄ数)"));
  StaleLabel_ = new QLabel(QStringLiteral("設定変更後 未変換"), this);
  StaleLabel_->setObjectName(QStringLiteral("StaleLabel"));
  StaleLabel_->setToolTip(
      QStringLiteral("変換結果は設定を変える前のものです。変換 (Alt+T) で今の設定にします"));
  StaleLabel_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
  // Hidden until `ShowDocument` reports a stale result; its visibility follows `state.stale` from
  // then on.
  StaleLabel_->hide();
  Progress_ = new QProgressBar(this);
  Progress_->setObjectName(QStringLiteral("Progress"));
  Progress_->setToolTip(QStringLiteral("画像を読み込んでいます"));
  Progress_->setMaximumWidth(160);
  Progress_->setFormat(QStringLiteral("読み込み中 %p%"));
  Progress_->hide();
  // Permanent widgets are not covered by the passing texts of `showMessage`, so sizes and the
  // stale mark stay readable beside a note. They appear from left to right in the order added
  // here.
  statusBar()->addPermanentWidget(StaleLabel_);
  statusBar()->addPermanentWidget(Progress_);
  statusBar()->addPermanentWidget(SizeLabel_);
  statusBar()->addPermanentWidget(CropLabel_);
  statusBar()->addPermanentWidget(TextLabel_);
}

// Relative names are resolved against the folder the program was started in: "a.png" started in
// /tmp becomes "/tmp/a.png". The files then take the same route as dropped ones; with no arguments
// nothing is opened.
void TMainForm::OpenCommandLine(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& path : paths)
    files.push_back(QFileInfo(path).absoluteFilePath().toStdString());
  if (!files.empty()) WMDropFiles(files);
}

// Runs as the constructor's last step, when the framing bar's callback is connected and the
// workspace has its stored options.
void TMainForm::FormCreate() {
  setAcceptDrops(true);
  FramingBar_->Restore();
}
void TMainForm::OpenItemClick() { workspace_.OpenMenu(); }
void TMainForm::SaveItemClick() { workspace_.Save(); }
void TMainForm::ExitItemClick() { workspace_.Exit(); }
void TMainForm::WMDropFiles(const std::vector<std::string>& paths) {
  workspace_.FilesDropped(paths);
}

// Returning true uses up the key, so an arrow that moved the frame does not scroll the box as
// well. Keys that `FrameKey` declines go on as usual, and a resize is only observed, not consumed.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SceScrollBox_ && event->type() == QEvent::KeyPress &&
      SceImege_->FrameKey(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (watched == SceScrollBox_->viewport() && event->type() == QEvent::Resize &&
      FramingBar_->FitsTheView()) {
    UpdateSourceZoom();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::UpdateSourceZoom() {
  const QImage& image = SceImege_->Image();
  // The null test also keeps the divisions below from dividing by a zero width or height.
  if (image.isNull() || !FramingBar_->FitsTheView()) {
    SceImege_->SetZoom(1.0);
    return;
  }
  const QSize view = SceScrollBox_->viewport()->size();
  // The smaller ratio lets the whole picture fit: 640 × 480 in a 320 × 300 view gives min(0.5,
  // 0.625) = 0.5. Small pictures are enlarged, as nothing limits the result to 1.
  SceImege_->SetZoom(std::min(static_cast<double>(view.width()) / image.width(),
                              static_cast<double>(view.height()) / image.height()));
}

// Image bytes are enough by themselves; with files only, one that the workspace accepts will do.
// `dropEvent` then passes the whole offer on, so the workspace can receive files that `Accepts`
// would turn down.
void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const OfferedPicture offer = OfferedIn(event->mimeData());
  if (!offer.bytes.empty() ||
      std::any_of(offer.files.begin(), offer.files.end(), &Workspace::Accepts)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  // Files and bytes are copied out now because the event's mime data cannot be used once the drop
  // is over, and the queued call runs after that. With `this` as its context, the call is dropped
  // if the window is destroyed first.
  OfferedPicture offer = OfferedIn(event->mimeData());
  if (offer.files.empty() && offer.bytes.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Like the shell's drop message, the open runs once the drop is over, so the file manager
  // is not kept waiting while a picture loads or a message box is up.
  QMetaObject::invokeMethod(
      this, [this, offer = std::move(offer)] { workspace_.PictureOffered(offer); },
      Qt::QueuedConnection);
}

OfferedPicture TMainForm::ClipboardPicture() {
  return OfferedIn(QGuiApplication::clipboard()->mimeData());
}

// The window's modal dialogs all run through this call. `exec` has an event loop of its own, so
// queued calls and timers are still handled while a dialog is open.
int TMainForm::ExecDialog(QDialog& dialog) { return dialog.exec(); }

// A cancelled dialog and an empty selection both give `nullopt`, so callers have one case to
// check. Only the first path is used.
std::optional<QString> TMainForm::ChosenPath(QFileDialog& dialog) {
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList paths = dialog.selectedFiles();
  if (paths.isEmpty()) return std::nullopt;
  return paths.first();
}

// `openFile_` and `openFilter_` change only after a file was chosen; a cancelled dialog leaves the
// next one starting where this one did.
std::optional<std::string> TMainForm::AskOpenFile() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  SizeFileDialog(dialog, DesignScale(font()));
  const QStringList filters = NameFilters(OpenFilter());
  dialog.setNameFilters(filters);
  if (!openFile_.isEmpty()) {
    // Selecting by full path also brings the dialog to that file's folder, so no directory has to
    // be set in this branch.
    dialog.selectFile(openFile_);
  } else {
    // Where the user's pictures are, or the folder of the file shown (given on the command line
    // or dropped); never the folder the program happened to start in.
    const QString current = QString::fromStdString(workspace_.CurrentFile());
    // `writableLocation` may name a folder that does not exist, hence the `isDir` test before it
    // is used and the home folder as the last resort.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    dialog.setDirectory(!current.isEmpty()            ? QFileInfo(current).absolutePath()
                        : QFileInfo(pictures).isDir() ? pictures
                                                      : QDir::homePath());
  }
  if (!openFilter_.isEmpty()) dialog.selectNameFilter(openFilter_);
  const std::optional<QString> file = ChosenPath(dialog);
  if (!file) return std::nullopt;
  openFile_ = *file;
  // The dialog names the chosen filter by the text it shows, with or without the patterns.
  const QString chosen = dialog.selectedNameFilter();
  // Stores the complete list entry, whichever form came back: "Zektrel for P/ECE(*.zkt)" matches
  // "Zektrel for P/ECE(*.zkt) (*.zkt)" by its start. The " (" in the test makes sure that the
  // whole text matched, not just the beginning of a longer one.
  for (const QString& filter : filters) {
    if (filter == chosen || filter.startsWith(chosen + QStringLiteral(" ("))) openFilter_ = filter;
  }
  return openFile_.toStdString();
}

std::optional<std::string> TMainForm::AskSaveFile(const std::string& folder,
                                                  const std::string& name) {
  return AskSaveAs(QStringLiteral("SaveDialog"), kSaveFilter, kZektrelExtension, folder, name);
}

std::optional<std::string> TMainForm::AskExportFile(const std::string& folder,
                                                    const std::string& name) {
  return AskSaveAs(QStringLiteral("ExportDialog"), kPngFilter, kPngExtension, folder, name);
}

// Shared by saving and exporting, which therefore also share `saveFolder_`: after an export, a
// save without a folder of its own starts in the export's folder.
std::optional<std::string> TMainForm::AskSaveAs(const QString& dialogName, const QString& filter,
                                                const std::string& extension,
                                                const std::string& folder,
                                                const std::string& name) {
  QFileDialog dialog(this);
  dialog.setObjectName(dialogName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The command asks before it replaces a file (AskReplace), once the name is final.
  dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
  // Has to follow `setOptions`, which replaces the whole set of options. `SizeFileDialog` adds
  // `DontUseNativeDialog` to them, and in the other order that would be lost.
  SizeFileDialog(dialog, DesignScale(font()));
  dialog.setNameFilters(NameFilters(filter));
  // The caller's folder wins over the remembered one. If both are empty, the dialog keeps its own
  // starting folder.
  const QString start = folder.empty() ? saveFolder_ : QString::fromStdString(folder);
  if (!start.isEmpty()) dialog.setDirectory(start);
  dialog.selectFile(QString::fromStdString(name));
  const std::optional<QString> file = ChosenPath(dialog);
  if (!file) return std::nullopt;
  std::string path = file->toStdString();
  // Only a name without an extension gets one; a different extension typed by the user is kept.
  // The path can thus differ from what the dialog saw, so a check for an existing file has to use
  // the returned path.
  if (PathExtension(path).empty()) path += extension;
  saveFolder_ = QString::fromStdString(std::string(PathFolder(path)));
  return path;
}

// One dialog object is reused, so `Prepare` must load the text before each run. Cancelling gives
// `nullopt`, which keeps it apart from a text the user emptied on purpose.
std::optional<std::string> TMainForm::RunTextEditor(const std::string& text) {
  TextEditDlg_->Prepare(QString::fromStdString(text));
  if (ExecDialog(*TextEditDlg_) != QDialog::Accepted) return std::nullopt;
  return TextEditDlg_->Text().toStdString();
}

ConversionSettings TMainForm::ReadSettings() { return EditPanel_->ReadSettings(); }

ConversionSettings TMainForm::PeekSettings() { return EditPanel_->PeekSettings(); }

void TMainForm::SetSettings(const ConversionSettings& settings) {
  EditPanel_->SetSettings(settings);
}

bool TMainForm::ReadScreenPreview() { return EditPanel_->ReadScreenPreview(); }

void TMainForm::SetAppendText(bool on) { EditPanel_->SetAppendText(on); }

void TMainForm::SizeSourceView(int width, int height) {
  // The image shown refers to the workspace's pixels without owning them, so it is dropped before
  // anything else; a repaint after those pixels are gone would read freed memory.
  SceImege_->Clear();
  SceImege_->resize(width, height);
}

// `QImage` wraps the buffer without copying it. Rows must lie `Stride()` bytes apart from `Row(0)`
// on, with each pixel stored as blue, green, red. An empty view clears the picture, and `Row(0)`
// is not asked for.
void TMainForm::PaintSourceView(const RgbView& pixels) {
  if (pixels.Width() <= 0 || pixels.Height() <= 0) {
    SceImege_->Clear();
    return;
  }
  // Shown where the pixels lie: the workspace keeps them until the next SizeSourceView.
  SceImege_->SetImage(QImage(pixels.Row(0), pixels.Width(), pixels.Height(), pixels.Stride(),
                             QImage::Format_BGR888));
  UpdateSourceZoom();  // a turned picture has the other size
}

void TMainForm::ShowHistogram(const ToneHistogram& histogram) {
  EditPanel_->ShowHistogram(histogram);
}

// Region and padding are kept so that the pane can be redrawn when the zoom or the menu item
// changes, without asking the workspace again.
void TMainForm::ShowBefore(const FrameRect& region, std::uint8_t pad) {
  before_ = region;
  beforePad_ = pad;
  ShowBeforePane();
}

void TMainForm::ShowBeforePane() {
  if (ZoomWindow_ == nullptr) return;
  const QImage& source = SceImege_->Image();
  // A null image empties the pane. The width test covers the time before a region is known and
  // keeps the scale below from dividing by zero.
  if (!CompareItem_->isChecked() || source.isNull() || before_.width <= 0) {
    ZoomWindow_->ShowBefore(QImage());
    return;
  }
  const int zoom = ZoomWindow_->Zoom();
  QImage before(LevelImage::kWidth * zoom, LevelImage::kHeight * zoom, QImage::Format_RGB32);
  // Filled first with the padding grey, so parts of the region outside the picture show that tone
  // and not uninitialized pixels.
  before.fill(QColor(beforePad_, beforePad_, beforePad_));
  // The region's part within the picture, where it lands in the pane.
  const QRect region(before_.x, before_.y, before_.width, before_.height);
  // For a pane 384 wide, a region with x = -16 and width 160 gives sx = 2.4. If the picture is 128
  // wide, `inside` covers all of it and lands at 16 × 2.4 = 38.4 with width 307.2, leaving 38.4 of
  // padding on each side.
  const QRect inside = region & source.rect();
  const double sx = static_cast<double>(before.width()) / region.width();
  const double sy = static_cast<double>(before.height()) / region.height();
  QPainter painter(&before);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF((inside.x() - region.x()) * sx, (inside.y() - region.y()) * sy,
                           inside.width() * sx, inside.height() * sy),
                    source, inside);
  // Painting must be finished before the image is handed to the window.
  painter.end();
  ZoomWindow_->ShowBefore(before);
}

void TMainForm::ShowFrame(const FrameRect& frame) {
  SceImege_->SetFrame(frame);
  FramingBar_->ShowFrame(frame);
}

void TMainForm::ShowPreviews(const LevelImage& converted, const BigView& bigView) {
  // The panel comes first because the zoom window is given the panel's `Converted()`; in the other
  // order it would show the previous result.
  EditPanel_->ShowPreviews(converted, bigView);
  if (ZoomWindow_ != nullptr) ZoomWindow_->Show(EditPanel_->Converted());
}

void TMainForm::ShowMessage(const std::string& text, const std::string& detail) {
  // A long list of files (a batch's) scrolls in a dialog of its own instead of growing the box.
  constexpr int kMostLinesInABox = 8;
  // Counts line breaks, not lines: eight lines without a final break have seven and stay in the
  // box, while the same eight with one go to the scrolling dialog.
  if (std::count(detail.begin(), detail.end(), '\n') >= kMostLinesInABox) {
    TBatchResultDialog list(QString::fromStdString(text), QString::fromStdString(detail), this);
    ExecDialog(list);
    return;
  }
  QMessageBox box(this);
  QString shown = QString::fromStdString(text);
  if (!detail.empty()) shown += u'\n' + QString::fromStdString(detail);
  PreparePlainMessage(box, shown);
  ExecDialog(box);
}

void TMainForm::ShowStatus(const std::string& text) {
  statusBar()->showMessage(QString::fromStdString(text));
}

void TMainForm::ShowDocument(const DocumentState& state) {
  const QString path = QString::fromStdString(state.path);
  if (path.isEmpty()) {
    setWindowTitle(kAppTitle);
  } else {
    // "[*]" is Qt's placeholder for the unsaved mark. `setWindowModified` below shows or hides the
    // mark there, so the title has to contain it.
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*] - ") + kAppTitle);
  }
  setWindowModified(state.unsaved);
  // This method also runs when only sizes or flags have changed; comparing with `shownPath_` keeps
  // the same file from being remembered again each time.
  if (!path.isEmpty() && path != shownPath_) recent_->Remember(path);
  shownPath_ = path;
  SizeLabel_->setText(
      state.sourceWidth > 0 || state.sourceHeight > 0
          ? QStringLiteral("画像 %1 × %2").arg(state.sourceWidth).arg(state.sourceHeight)
          : QString());
  CropLabel_->setText(state.crop ? QStringLiteral("範囲 %1 × %2 (%3, %4)")
                                       .arg(state.crop->width)
                                       .arg(state.crop->height)
                                       .arg(state.crop->x)
                                       .arg(state.crop->y)
                                 : QString());
  TextLabel_->setText(QStringLiteral("ﾃｷｽﾄ %1 ﾊﾞｲﾄ").arg(state.textBytes));
  StaleLabel_->setVisible(state.stale);
  // An opened .zkt file (or a picture without rows) has nothing to convert.
  EditPanel_->SetConvertible(state.convertible || path.isEmpty());
}

void TMainForm::RunInBackground(std::function<void()> work, std::function<void()> done,
                                std::shared_ptr<const DecodeProgress> progress) {
  background_->Run(std::move(work), std::move(done), std::move(progress));
}

std::optional<std::string> TMainForm::AskFolder() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("FolderDialog"));
  dialog.setWindowTitle(QStringLiteral("一括変換する画像のﾌｫﾙﾀﾞ"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  SizeFileDialog(dialog, DesignScale(font()));
  // Starts in the folder of the file last opened by dialog: /p/a.png gives /p. The folder chosen
  // here is not stored in `openFile_`, so the open dialog is unaffected.
  if (!openFile_.isEmpty()) dialog.setDirectory(QFileInfo(openFile_).absolutePath());
  const std::optional<QString> folder = ChosenPath(dialog);
  if (!folder) return std::nullopt;
  return folder->toStdString();
}

std::optional<BatchChoice> TMainForm::AskBatchChoice(std::size_t count) {
  TBatchDialog dialog(
      count, openFile_.isEmpty() ? QDir::homePath() : QFileInfo(openFile_).absolutePath(), this);
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

void TMainForm::RunWithProgress(const std::string& title, std::function<void()> work,
                                std::shared_ptr<DecodeProgress> progress) {
  background_->RunWithProgress(title, std::move(work), std::move(progress));
}

// Takes 3, 4, or 0 to hide. Both marks are set from the one value, so going from 3 to 4 unchecks
// the first item and the two are never checked together.
void TMainForm::SetZoomWindow(int zoom) {
  Zoom3Item_->setChecked(zoom == 3);
  Zoom4Item_->setChecked(zoom == 4);
  if (zoom == 0) {
    // Only hidden, so the next call finds the same window and its connection and does not create
    // another.
    if (ZoomWindow_ != nullptr) ZoomWindow_->hide();
    return;
  }
  if (ZoomWindow_ == nullptr) {
    ZoomWindow_ = new TZoomWindow(this);
    // Covers the user closing the window itself: `finished` is emitted then but not by `hide()`,
    // and without this the menu would still show a zoom as active.
    connect(ZoomWindow_, &QDialog::finished, this, [this] {
      Zoom3Item_->setChecked(false);
      Zoom4Item_->setChecked(false);
    });
  }
  ZoomWindow_->SetZoom(zoom);
  ZoomWindow_->Show(EditPanel_->Converted());
  // After `SetZoom`, because the size of the comparison picture is computed from the window's
  // current zoom.
  ShowBeforePane();
  // Placed only when it is about to appear; changing the zoom of a visible window leaves it where
  // the user put it.
  if (!ZoomWindow_->isVisible()) {
    // Beside the main window, where it does not cover the controls.
    ZoomWindow_->move(frameGeometry().topRight() + QPoint(8, 0));
    ZoomWindow_->show();
  }
}

void TMainForm::ShowVersion() {
  QMessageBox box(this);
  PreparePlainMessage(
      box, kAppTitle + QStringLiteral("\nバージョン ") + QCoreApplication::applicationVersion() +
               QStringLiteral("\n\n写真を P/ECE の 128 × 88、4 階調の画像にします。"));
  box.setObjectName(QStringLiteral("VersionBox"));
  ExecDialog(box);
}

namespace {

// The button clicked; a box closed without one was cancelled.
QAbstractButton* Clicked(const QMessageBox& box, QAbstractButton* cancel) {
  return box.clickedButton() != nullptr ? box.clickedButton() : cancel;
}

}  // namespace

bool TMainForm::Confirm(const std::string& question) {
  QMessageBox box(this);
  box.setWindowTitle(kAppTitle);
  box.setText(QString::fromStdString(question));
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  // Cancel is the default, so pressing Enter without reading does not confirm. Closing the box
  // counts as cancel too, and only a click on OK returns true.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  ExecDialog(box);
  return Clicked(box, cancel) == ok;
}

// The proposed substitute is filled in and can be edited. An emptied field comes back as an empty
// string, which is not the same as the `nullopt` of a cancelled dialog.
std::optional<std::string> TMainForm::AskSubstitute(const std::string& question,
                                                    const std::string& substitute) {
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SubstituteDialog"));
  dialog.setWindowTitle(kAppTitle);
  dialog.setLabelText(QString::fromStdString(question));
  dialog.setTextValue(QString::fromStdString(substitute));
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("キャンセル"));
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

bool TMainForm::AskReplace(const std::string& path) {
  // The file dialog's own question, in its own words and buttons.
  QMessageBox box(QMessageBox::Warning, kAppTitle,
                  QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                      .arg(QFileInfo(QString::fromStdString(path)).fileName()),
                  QMessageBox::Yes | QMessageBox::No, this);
  // No is both the default and the escape answer, so a file is replaced only after an explicit
  // Yes.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  ExecDialog(box);
  return Clicked(box, box.button(QMessageBox::No)) == box.button(QMessageBox::Yes);
}

SaveChoice TMainForm::AskSaveChanges() {
  QMessageBox box(this);
  box.setWindowTitle(kAppTitle);
  box.setText(QString::fromUtf8(kSaveChangesQuestion));
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  // Enter saves, while Escape or closing the box means cancel; changes are discarded only by a
  // click on that button.
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  ExecDialog(box);
  QAbstractButton* clicked = Clicked(box, cancel);
  if (clicked == save) return SaveChoice::Save;
  if (clicked == discard) return SaveChoice::Discard;
  return SaveChoice::Cancel;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // `MayClose` comes first, so the look is stored only when the window really closes. With the
  // menu item off, an older stored look stays in the settings, but the constructor does not read
  // it while the item is off.
  if (workspace_.MayClose()) {
    if (KeepSettingsItem_->isChecked()) {
      QSettings().setValue(kKeptLookKey, QString::fromStdString(workspace_.LookToKeep()));
    }
    event->accept();
  } else {
    event->ignore();
  }
}

// Queued, so `close` and the questions `closeEvent` may lead to run from the event loop after the
// caller has returned, not in the middle of its work.
void TMainForm::PostClose() {
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace zektrel
