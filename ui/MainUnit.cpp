#include "ui/MainUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <cstring>

#include "ui/TextEditDlgUnit.h"
#include "ui/design.h"
#include "ui/image_view.h"
#include "ui/plain_message.h"
#include "ui/radio_group.h"
#include "ui/setting_group.h"
#include "ui/up_down.h"
#include "workspace/messages.h"

namespace zektrel {

namespace {

const QString kOpenFilter = QStringLiteral(
    "画像(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png|Zektrel for P/ECE(*.zkt)|*.zkt");
const QString kSaveFilter = QStringLiteral("Zektrel for P/ECE(*.zkt)|*.zkt");

// "text|pattern;pattern|..." pairs become Qt's "text (pattern pattern)"; the dialogs hide the
// added pattern part, so the lists read exactly as the pairs' texts.
QStringList NameFilters(const QString& pairs) {
  const QStringList parts = pairs.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (mime == nullptr) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

QFrame* PreviewPanel(const QString& name, QPoint designPosition, const DesignScale& scale,
                     QSize imageSize, TImageView*& image, const QString& imageName,
                     QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  // An etched rim: lowered outside, raised inside, one pixel each.
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setMidLineWidth(0);
  const int rim = panel->frameWidth();
  // The previews show pixels, so they keep their natural size whatever the text scale.
  panel->setGeometry(QRect(QPoint(scale(designPosition.x()), scale(designPosition.y())),
                           imageSize + QSize(2 * rim, 2 * rim)));
  image = new TImageView(panel);
  image->setObjectName(imageName);
  image->setGeometry(QRect(QPoint(rim, rim), imageSize));
  return panel;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), workspace_(*this) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(kAppTitle);
  setWindowIcon(QIcon(QStringLiteral(":/zektrel/zektrel.png")));
  setFont(UiFont());
  const DesignScale scale(font());
  resize(scale(601), scale(444));

  CreateMenu();

  Splitter_ = new QSplitter(Qt::Horizontal, this);
  Splitter_->setObjectName(QStringLiteral("Splitter"));
  Splitter_->setHandleWidth(2);
  Splitter_->setChildrenCollapsible(false);

  SceScrollBox_ = new QScrollArea(Splitter_);
  SceScrollBox_->setObjectName(QStringLiteral("SceScrollBox"));
  SceScrollBox_->setFocusPolicy(Qt::StrongFocus);
  SceScrollBox_->setWidgetResizable(false);
  SceScrollBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SceScrollBox_->setMinimumWidth(scale(30));
  SceImege_ = new TImageView(SceScrollBox_);
  SceImege_->setObjectName(QStringLiteral("SceImege"));
  SceImege_->resize(scale(105), scale(105));
  SceScrollBox_->setWidget(SceImege_);

  EditPanel_ = new QWidget(Splitter_);
  EditPanel_->setObjectName(QStringLiteral("EditPanel"));
  EditPanel_->setMinimumWidth(scale(30));
  CreateEditPanel(scale);

  Splitter_->setStretchFactor(0, 1);
  Splitter_->setStretchFactor(1, 0);
  Splitter_->setSizes({scale(601 - 272 - 2), scale(272)});
  setCentralWidget(Splitter_);

  TextEditDlg_ = new TTextEditDlg(this);
  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateMenu() {
  FileItem_ = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  FileItem_->setObjectName(QStringLiteral("FileItem"));
  OpenItem_ = FileItem_->addAction(QStringLiteral("開く(&O)"), this, &TMainForm::OpenItemClick);
  OpenItem_->setObjectName(QStringLiteral("OpenItem"));
  SaveItem_ = FileItem_->addAction(QStringLiteral("保存(&S)"), this, &TMainForm::BtnSaveClick);
  SaveItem_->setObjectName(QStringLiteral("SaveItem"));
  N1_ = FileItem_->addSeparator();
  N1_->setObjectName(QStringLiteral("N1"));
  ExitItem_ = FileItem_->addAction(QStringLiteral("終了(&X)"), this, &TMainForm::ExitItemClick);
  ExitItem_->setObjectName(QStringLiteral("ExitItem"));
}

// Created in tab order, which is the order Qt's focus chain follows.
void TMainForm::CreateEditPanel(const DesignScale& scale) {
  // Each group's items and height come from its table.
  RgKijyun_ = NewSettingGroup(kAnchors, EditPanel_);
  RgKijyun_->setObjectName(QStringLiteral("RgKijyun"));
  RgKijyun_->setGeometry(scale.Rect(8, 0, 65, SettingGroupHeight(kAnchors)));

  RgGensyoku1_ = NewSettingGroup(kGrayMethods, EditPanel_);
  RgGensyoku1_->setObjectName(QStringLiteral("RgGensyoku1"));
  RgGensyoku1_->setGeometry(scale.Rect(80, 0, 73, SettingGroupHeight(kGrayMethods)));

  RgGensyoku2_ = NewSettingGroup(kLevelMethods, EditPanel_);
  RgGensyoku2_->setObjectName(QStringLiteral("RgGensyoku2"));
  RgGensyoku2_->setGeometry(scale.Rect(160, 0, 105, SettingGroupHeight(kLevelMethods)));

  Label1_ = new QLabel(QStringLiteral("明るさ"), EditPanel_);
  Label1_->setObjectName(QStringLiteral("Label1"));
  Label1_->setGeometry(scale.Rect(168, 80, 31, 12));
  Label1_->adjustSize();  // a label is as wide as its text

  EdBright_ = new QLineEdit(EditPanel_);
  EdBright_->setObjectName(QStringLiteral("EdBright"));
  EdBright_->setGeometry(scale.Rect(208, 80, 41, 20));
  EdBright_->setAcceptDrops(false);  // files dropped on it are for the window

  UdBright_ = new TUpDown(0, 200, 100, EditPanel_);
  UdBright_->setObjectName(QStringLiteral("UdBright"));
  UdBright_->setGeometry(scale.Rect(249, 80, 11, 20));
  UdBright_->Associate(EdBright_);

  CbAddText_ = new QCheckBox(QStringLiteral("ﾃｷｽﾄﾃﾞｰﾀを付加"), EditPanel_);
  CbAddText_->setObjectName(QStringLiteral("CbAddText"));
  CbAddText_->setGeometry(scale.Rect(144, 104, 113, 17));
  connect(CbAddText_, &QCheckBox::clicked, this, &TMainForm::CbAddTextClick);

  BtnTextEdit_ = new QPushButton(QStringLiteral("ﾃｷｽﾄ編集"), EditPanel_);
  BtnTextEdit_->setObjectName(QStringLiteral("BtnTextEdit"));
  BtnTextEdit_->setGeometry(scale.Rect(184, 120, 75, 25));
  BtnTextEdit_->setEnabled(false);
  connect(BtnTextEdit_, &QPushButton::clicked, this, &TMainForm::BtnTextEditClick);

  BtnTransform_ = new QPushButton(QStringLiteral("変換(&T)"), EditPanel_);
  BtnTransform_->setObjectName(QStringLiteral("BtnTransform"));
  BtnTransform_->setGeometry(scale.Rect(184, 160, 75, 25));
  connect(BtnTransform_, &QPushButton::clicked, this, &TMainForm::BtnTransformClick);

  BtnSave_ = new QPushButton(QStringLiteral("保存(&S)"), EditPanel_);
  BtnSave_->setObjectName(QStringLiteral("BtnSave"));
  BtnSave_->setGeometry(scale.Rect(184, 192, 75, 25));
  connect(BtnSave_, &QPushButton::clicked, this, &TMainForm::BtnSaveClick);

  NormalPanel_ = PreviewPanel(QStringLiteral("NormalPanel"), {8, 128}, scale,
                              {LevelImage::kWidth, LevelImage::kHeight}, NormalImage_,
                              QStringLiteral("NormalImage"), EditPanel_);
  BigPanel_ =
      PreviewPanel(QStringLiteral("BigPanel"), {8, 224}, scale, {BigView::kWidth, BigView::kHeight},
                   BigImage_, QStringLiteral("BigImage"), EditPanel_);
}

void TMainForm::OpenCommandLine(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& path : paths)
    files.push_back(QFileInfo(path).absoluteFilePath().toStdString());
  if (!files.empty()) WMDropFiles(files);
}

void TMainForm::FormCreate() { setAcceptDrops(true); }
void TMainForm::OpenItemClick() { workspace_.OpenMenu(); }
void TMainForm::BtnSaveClick() { workspace_.Save(); }
void TMainForm::ExitItemClick() { workspace_.Exit(); }
void TMainForm::BtnTransformClick() { workspace_.Transform(); }
void TMainForm::CbAddTextClick() { workspace_.AppendTextChanged(CbAddText_->isChecked()); }
void TMainForm::BtnTextEditClick() { workspace_.EditText(); }
void TMainForm::WMDropFiles(const std::vector<std::string>& paths) {
  workspace_.FilesDropped(paths);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).empty()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Like the shell's drop message, the open runs once the drop is over, so the file manager
  // is not kept waiting while a picture loads or a message box is up.
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { WMDropFiles(paths); }, Qt::QueuedConnection);
}

int TMainForm::ExecDialog(QDialog& dialog) { return dialog.exec(); }

std::optional<std::string> TMainForm::AskOpenFile() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = NameFilters(kOpenFilter);
  dialog.setNameFilters(filters);
  if (!openFile_.isEmpty()) dialog.selectFile(openFile_);
  if (!openFilter_.isEmpty()) dialog.selectNameFilter(openFilter_);
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  openFile_ = files.first();
  // The dialog names the chosen filter by the text it shows, with or without the patterns.
  const QString chosen = dialog.selectedNameFilter();
  for (const QString& filter : filters) {
    if (filter == chosen || filter.startsWith(chosen + QStringLiteral(" ("))) openFilter_ = filter;
  }
  return openFile_.toStdString();
}

std::optional<std::string> TMainForm::AskSaveFile(const std::string& folder,
                                                  const std::string& name) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The save command asks before it replaces a file (AskReplace), once the name is final.
  dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(NameFilters(kSaveFilter));
  const QString start = folder.empty() ? saveFolder_ : QString::fromStdString(folder);
  if (!start.isEmpty()) dialog.setDirectory(start);
  dialog.selectFile(QString::fromStdString(name));
  if (ExecDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  QString path = files.first();
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".zkt");
  saveFolder_ = QFileInfo(path).absolutePath();
  return path.toStdString();
}

std::optional<std::string> TMainForm::RunTextEditor(const std::string& text) {
  TextEditDlg_->Prepare(QString::fromStdString(text));
  if (ExecDialog(*TextEditDlg_) != QDialog::Accepted) return std::nullopt;
  return TextEditDlg_->Text().toStdString();
}

ConversionSettings TMainForm::ReadSettings() {
  ConversionSettings settings;
  ReadChoice(*RgKijyun_, kAnchors, settings);
  ReadChoice(*RgGensyoku1_, kGrayMethods, settings);
  ReadChoice(*RgGensyoku2_, kLevelMethods, settings);
  settings.brightness = UdBright_->Position();
  return settings;
}

void TMainForm::SetSettings(const ConversionSettings& settings) {
  ShowChoice(*RgKijyun_, kAnchors, settings);
  ShowChoice(*RgGensyoku1_, kGrayMethods, settings);
  ShowChoice(*RgGensyoku2_, kLevelMethods, settings);
  UdBright_->SetPosition(settings.brightness);
}

void TMainForm::SetAppendText(bool on) {
  CbAddText_->setChecked(on);
  BtnTextEdit_->setEnabled(on);
}

void TMainForm::SizeSourceView(int width, int height) {
  SceImege_->Clear();
  SceImege_->resize(width, height);
}

void TMainForm::PaintSourceView(const RgbView& pixels) {
  if (pixels.Width() <= 0 || pixels.Height() <= 0) {
    SceImege_->Clear();
    return;
  }
  // Shown where the pixels lie: the workspace keeps them until the next SizeSourceView.
  SceImege_->SetImage(QImage(pixels.Row(0), pixels.Width(), pixels.Height(), pixels.Stride(),
                             QImage::Format_BGR888));
}

void TMainForm::ShowPreviews(const LevelImage& converted, const BigView& bigView) {
  QImage normal(LevelImage::kWidth, LevelImage::kHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    std::memcpy(normal.scanLine(y), converted.Row(y), LevelImage::kWidth);
  }
  QImage big(BigView::kWidth, BigView::kHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < BigView::kHeight; ++y) {
    std::memcpy(big.scanLine(y), bigView.pixels.data() + y * BigView::kWidth, BigView::kWidth);
  }
  NormalImage_->SetImage(normal);
  BigImage_->SetImage(big);
}

void TMainForm::ShowMessage(const std::string& text) {
  QMessageBox box(this);
  PreparePlainMessage(box, QString::fromStdString(text));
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
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  ExecDialog(box);
  return Clicked(box, cancel) == ok;
}

bool TMainForm::AskReplace(const std::string& path) {
  // The file dialog's own question, in its own words and buttons.
  QMessageBox box(QMessageBox::Warning, kAppTitle,
                  QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                      .arg(QFileInfo(QString::fromStdString(path)).fileName()),
                  QMessageBox::Yes | QMessageBox::No, this);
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
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  ExecDialog(box);
  QAbstractButton* clicked = Clicked(box, cancel);
  if (clicked == save) return SaveChoice::Save;
  if (clicked == discard) return SaveChoice::Discard;
  return SaveChoice::Cancel;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (workspace_.MayClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TMainForm::PostClose() {
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace zektrel
