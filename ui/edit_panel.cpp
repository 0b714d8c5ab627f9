/*
 * Places the conversion controls by hand at scaled design positions and links them to the
 * workspace. User actions go out as workspace commands; the workspace's state comes back in
 * through SetSettings, SetAppendText, SetConvertible and ShowPreviews. PeekSettings and
 * ReadSettings collect the controls into one ConversionSettings, using the same tables that built
 * the choice groups. The controls must exist before tips are set or the panel is measured, so the
 * constructor's order of calls matters.
 */
#include "ui/edit_panel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "engine/settings_check.h"
#include "ui/adjustment_group.h"
#include "ui/design.h"
#include "ui/image_view.h"
#include "ui/radio_group.h"
#include "ui/setting_group.h"
#include "ui/up_down.h"

namespace zektrel {
namespace {

// Makes a framed panel with an image view inside it and hands the view back through `image`. Only
// the position is scaled. The rim is added on both sides of the picture: with a frame width of 2,
// a 128 x 88 picture gets a 132 x 92 panel and its view starts at (2, 2).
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

// The layout was drawn for a group of three rows, 25 + 16 * 3 = 73 design pixels high. Should the
// table's group need 105, the growth is 32 and the brightness box moves from y = 80 to 112. Every
// control placed under the group must add this value, or the group would cover it.
int TEditPanel::LevelGroupGrowth() { return SettingGroupHeight(kLevelMethods) - (25 + 16 * 3); }

TEditPanel::TEditPanel(Workspace& workspace, const DesignScale& scale, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
  setObjectName(QStringLiteral("EditPanel"));
  setMinimumWidth(scale(30));
  CreateControls(scale);
  SetToolTips();
  FitToControls(scale);
}

// Created in tab order, which is the order Qt's focus chain follows.
void TEditPanel::CreateControls(const DesignScale& scale) {
  // Each group's items and height come from its table.
  RgKijyun_ = NewSettingGroup(kAnchors, this);
  RgKijyun_->setObjectName(QStringLiteral("RgKijyun"));
  RgKijyun_->setGeometry(scale.Rect(8, 0, 65, SettingGroupHeight(kAnchors)));
  // idClicked comes from clicks and not from checking a button in code, so restoring an anchor
  // does not start a conversion through this connection.
  connect(RgKijyun_->Buttons(), &QButtonGroup::idClicked, this,
          [this] { workspace_.AnchorChosen(); });

  RgGensyoku1_ = NewSettingGroup(kGrayMethods, this);
  RgGensyoku1_->setObjectName(QStringLiteral("RgGensyoku1"));
  RgGensyoku1_->setGeometry(scale.Rect(80, 0, 73, SettingGroupHeight(kGrayMethods)));

  RgGensyoku2_ = NewSettingGroup(kLevelMethods, this);
  RgGensyoku2_->setObjectName(QStringLiteral("RgGensyoku2"));
  RgGensyoku2_->setGeometry(scale.Rect(160, 0, 110, SettingGroupHeight(kLevelMethods)));
  const int below = LevelGroupGrowth();
  // The anchor converts again by itself (AnchorChosen); the other choices when auto-convert is on.
  for (TRadioGroup* group : {RgGensyoku1_, RgGensyoku2_}) {
    group->OnChanged([this] { workspace_.SettingsChanged(); });
  }

  Label1_ = new QLabel(WithAltKey(QStringLiteral("明るさ"), u'B'), this);
  Label1_->setObjectName(QStringLiteral("Label1"));
  Label1_->setGeometry(scale.Rect(168, 80 + below, 31, 12));
  Label1_->adjustSize();  // a label is as wide as its text

  EdBright_ = new QLineEdit(this);
  EdBright_->setObjectName(QStringLiteral("EdBright"));
  EdBright_->setGeometry(scale.Rect(208, 80 + below, 41, 20));
  EdBright_->setAcceptDrops(false);  // files dropped on it are for the window
  Label1_->setBuddy(EdBright_);
  // With its Alt key the label is wider than its design place: it ends just before the box.
  Label1_->move(EdBright_->x() - scale(4) - Label1_->width(), Label1_->y());

  // The start value is taken from a default ConversionSettings, so the panel and the engine agree
  // before SetSettings is first called.
  UdBright_ = new TUpDown(0, kMaxBrightness, ConversionSettings{}.brightness, this);
  UdBright_->setObjectName(QStringLiteral("UdBright"));
  UdBright_->setGeometry(scale.Rect(249, 80 + below, 11, 20));
  UdBright_->Associate(EdBright_);
  UdBright_->OnChanged([this] { workspace_.SettingsChanged(); });
  // Runs when the number used differs from what was typed. An empty box gets a message of its own;
  // otherwise the note names the typed text, the allowed range and the number used, for instance
  // 250, the upper limit and the value taken instead. onNote is optional, hence the test.
  UdBright_->OnSettled([this](const QString& typed, int used) {
    if (!onNote) return;
    onNote(typed.isEmpty() ? QStringLiteral("明るさが空欄なので %1 を使います").arg(used)
                           : QStringLiteral("明るさ %1 は 0～%2 の範囲外なので %3 を使います")
                                 .arg(typed)
                                 .arg(kMaxBrightness)
                                 .arg(used));
  });
  // Enter converts at once through Transform, while a changed value goes through SettingsChanged
  // and so depends on auto-convert.
  connect(EdBright_, &QLineEdit::returnPressed, this, [this] { workspace_.Transform(); });

  CbAddText_ = new QCheckBox(WithAltKey(QStringLiteral("ﾃｷｽﾄﾃﾞｰﾀを付加"), u'A'), this);
  CbAddText_->setObjectName(QStringLiteral("CbAddText"));
  CbAddText_->setGeometry(scale.Rect(144, 104 + below, 113, 17));
  // clicked rather than toggled: SetAppendText also sets this box, and with toggled that would be
  // reported back to the workspace as a user's change.
  connect(CbAddText_, &QCheckBox::clicked, this,
          [this] { workspace_.AppendTextChanged(CbAddText_->isChecked()); });

  BtnTextEdit_ = new QPushButton(WithAltKey(QStringLiteral("ﾃｷｽﾄ編集"), u'D'), this);
  BtnTextEdit_->setObjectName(QStringLiteral("BtnTextEdit"));
  BtnTextEdit_->setGeometry(scale.Rect(184, 120 + below, 75, 25));
  // Stays off until SetAppendText(true), as there is no appended text to edit before that.
  BtnTextEdit_->setEnabled(false);
  connect(BtnTextEdit_, &QPushButton::clicked, this, [this] { workspace_.EditText(); });

  BtnTransform_ = new QPushButton(QStringLiteral("変換(&T)"), this);
  BtnTransform_->setObjectName(QStringLiteral("BtnTransform"));
  BtnTransform_->setGeometry(scale.Rect(184, 160 + below, 75, 25));
  connect(BtnTransform_, &QPushButton::clicked, this, [this] { workspace_.Transform(); });

  BtnSave_ = new QPushButton(QStringLiteral("保存(&S)"), this);
  BtnSave_->setObjectName(QStringLiteral("BtnSave"));
  BtnSave_->setGeometry(scale.Rect(184, 192 + below, 75, 25));
  connect(BtnSave_, &QPushButton::clicked, this, [this] { workspace_.Save(); });

  NormalPanel_ = PreviewPanel(QStringLiteral("NormalPanel"), {8, 128 + below}, scale,
                              {LevelImage::kWidth, LevelImage::kHeight}, NormalImage_,
                              QStringLiteral("NormalImage"), this);
  // At scale 1 and with no growth, the small panel starts at 128 and is 88 + 4 pixels high, so it
  // ends at 220 and leaves 4 pixels above this one. A change to the rim or to either position has
  // to keep that gap.
  BigPanel_ = PreviewPanel(QStringLiteral("BigPanel"), {8, 224 + below}, scale,
                           {BigView::kWidth, BigView::kHeight}, BigImage_,
                           QStringLiteral("BigImage"), this);

  NormalImage_->SetExactPixels(1, 1);
  BigImage_->SetExactPixels(2, 2);

  // The new settings in a column of their own, right of the original ones.
  AdjustmentGroup_ = new TAdjustmentGroup(this);
  AdjustmentGroup_->setObjectName(QStringLiteral("Adjustments"));
  // The level group ends at 160 + 110 = 270 in design pixels, which leaves 10 before this column.
  AdjustmentGroup_->move(scale(280), 0);
  // No layout manages the panel's children, so the group has to be given its size explicitly.
  AdjustmentGroup_->resize(AdjustmentGroup_->sizeHint());
  AdjustmentGroup_->OnChanged([this] { workspace_.SettingsChanged(); });
}

void TEditPanel::SetToolTips() {
  // The items' tips come from the tables; the groups say what the choice is about.
  RgKijyun_->setToolTip(QStringLiteral("画像が 16:11 より横長・縦長のとき、どこを切り出すか"));
  RgGensyoku1_->setToolTip(QStringLiteral("色をどう灰色にするか"));
  RgGensyoku2_->setToolTip(QStringLiteral("灰色を 4 階調にどう分けるか"));
  Label1_->setToolTip(QStringLiteral("変換前に掛ける明るさ (%)"));
  EdBright_->setToolTip(
      QStringLiteral("明るさ 0～200 (%)。Enter で変換、ﾎｲｰﾙ・↑↓・PageUp/PageDown で増減します"));
  UdBright_->setToolTip(QStringLiteral("明るさを 1 ずつ増減します"));
  CbAddText_->setToolTip(QStringLiteral("保存するﾌｧｲﾙの後ろにﾃｷｽﾄを付けます"));
  BtnTextEdit_->setToolTip(QStringLiteral("付加するﾃｷｽﾄを編集します"));
  BtnTransform_->setToolTip(QStringLiteral("今の設定で変換し直します (Alt+T)"));
  BtnSave_->setToolTip(QStringLiteral("変換結果を .zkt ﾌｧｲﾙに保存します (Ctrl+S)"));
  NormalImage_->setToolTip(QStringLiteral("変換結果 (P/ECE の画面と同じ 128 × 88)"));
  BigImage_->setToolTip(QStringLiteral("変換結果の 2 倍表示"));
}

// Measures the children as placed, so it must come after CreateControls. QRect::right() is the
// last pixel inside, hence the + 1: a control at 8 with width 100 has right() 107, ends at 108
// and, with a margin of 8, asks for a width of 116.
void TEditPanel::FitToControls(const DesignScale& scale) {
  const QRect used = childrenRect();
  const int margin = scale(8);
  setMinimumSize(used.right() + 1 + margin, used.bottom() + 1 + margin);
}

// Counts on the adjustment column being the rightmost control; anything placed further right would
// have to be included here.
int TEditPanel::DesignWidth() const {
  return AdjustmentGroup_->geometry().right() + 1 + DesignScale(font())(8);
}

// Reads without changing any control, so it can be called while the user is still typing a
// brightness. Each ReadChoice must get the table its group was built from, as the table links a
// button to its setting.
ConversionSettings TEditPanel::PeekSettings() const {
  ConversionSettings settings;
  ReadChoice(*RgKijyun_, kAnchors, settings);
  ReadChoice(*RgGensyoku1_, kGrayMethods, settings);
  ReadChoice(*RgGensyoku2_, kLevelMethods, settings);
  settings.brightness = UdBright_->Position();
  AdjustmentGroup_->Read(settings);
  return settings;
}

// The settings are taken first and the box is tidied afterwards, which can send a note through
// onNote. For use when the values are really applied; PeekSettings is the one without side
// effects.
ConversionSettings TEditPanel::ReadSettings() {
  const ConversionSettings settings = PeekSettings();
  UdBright_->Settle();  // the box shows the brightness used
  return settings;
}

// The counterpart of PeekSettings: a setting added to one must be added to the other, or it is
// lost when settings are restored and read again.
void TEditPanel::SetSettings(const ConversionSettings& settings) {
  ShowChoice(*RgKijyun_, kAnchors, settings);
  ShowChoice(*RgGensyoku1_, kGrayMethods, settings);
  ShowChoice(*RgGensyoku2_, kLevelMethods, settings);
  UdBright_->SetPosition(settings.brightness);
  AdjustmentGroup_->Show(settings);
}

void TEditPanel::ShowHistogram(const ToneHistogram& histogram) {
  AdjustmentGroup_->ShowHistogram(histogram);
}

bool TEditPanel::ReadScreenPreview() const { return AdjustmentGroup_->ScreenPreview(); }

// Keeps the edit button in step with the check box. The box's click handler only informs the
// workspace, so the button changes when this is called.
void TEditPanel::SetAppendText(bool on) {
  CbAddText_->setChecked(on);
  BtnTextEdit_->setEnabled(on);
}

void TEditPanel::SetConvertible(bool on) { BtnTransform_->setEnabled(on); }

// Copies both pictures into 8-bit gray images, one byte per pixel, and gives them to the views. It
// goes row by row because QImage pads each scan line to a multiple of four bytes, so its rows need
// not follow one another as closely as the source's.
void TEditPanel::ShowPreviews(const LevelImage& converted, const BigView& bigView) {
  QImage normal(LevelImage::kWidth, LevelImage::kHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    std::memcpy(normal.scanLine(y), converted.Row(y), LevelImage::kWidth);
  }
  QImage big(BigView::kWidth, BigView::kHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < BigView::kHeight; ++y) {
    // The big picture is one block of rows without gaps: row y starts at y * kWidth, so row 2
    // begins after two full widths.
    std::memcpy(big.scanLine(y), bigView.pixels.data() + y * BigView::kWidth, BigView::kWidth);
  }
  NormalImage_->SetImage(normal);
  BigImage_->SetImage(big);
}

// No second copy is kept in the panel; the small preview's image is the result, and the next
// ShowPreviews replaces it.
const QImage& TEditPanel::Converted() const { return NormalImage_->Image(); }

}  // namespace zektrel
