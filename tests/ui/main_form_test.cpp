/*
 * Drives the main window through its named controls, menus, drops and key events, and compares
 * what it shows and what its workspace holds with results worked out by calling the engine
 * directly. Opening and converting finish after the call that starts them, so a test calls
 * WaitIdle before it reads a result, and RunPosted first where the work may still be queued.
 * Dialogs and message boxes are answered by the hooks answer and seeMessage, which must be set
 * before the action that raises them, while messages collects the texts shown.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "engine/adjustment_tables.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "engine/framing_choices.h"
#include "engine/setting_tables.h"
#include "source/source_picture.h"
#include "tests/ui/test_form.h"
#include "ui/TextEditDlgUnit.h"
#include "ui/design.h"
#include "ui/image_view.h"
#include "ui/setting_group.h"
#include "workspace/messages.h"

namespace zektrel {
namespace {

// The gray bytes a preview shows, row by row.
std::vector<std::uint8_t> Shown(const TImageView& view) {
  // Each line is read through constScanLine and cut at width(), because QImage pads its lines to a
  // multiple of four bytes and the padding would spoil a comparison. One byte a pixel is assumed.
  // A null image has height 0 and gives an empty vector.
  const QImage& image = view.Image();
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    bytes.insert(bytes.end(), row, row + image.width());
  }
  return bytes;
}

// The same layout as Shown, 88 rows of 128 bytes with nothing between them, so that a preview and
// an expected image compare with a plain ==.
std::vector<std::uint8_t> Bytes(const LevelImage& image) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    bytes.insert(bytes.end(), image.Row(y), image.Row(y) + LevelImage::kWidth);
  }
  return bytes;
}

// Drags `mime` onto the window; true when the window would take it.
bool DragEnter(QWidget& target, const QMimeData& mime) {
  // sendEvent returns after the window has handled the event, so the answer can be read from it at
  // once. The event only points to `mime`, which must outlive the call.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  return enter.isAccepted();
}

// Drags the files onto the window and lets go, as a file manager does; waits for the open.
void Drop(TMainForm& target, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  QMimeData mime;
  mime.setUrls(urls);
  // ASSERT_TRUE leaves only this helper, not the test that called it: after a refused drag nothing
  // is dropped, and the test goes on with the window as it was.
  ASSERT_TRUE(DragEnter(target, mime));
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // RunPosted has to come before WaitIdle: a window whose open is still queued could already look
  // idle, and the test would read the state from before the drop.
  RunPosted();
  WaitIdle(target);
}

// Gives an empty string when no item of the group is checked, so a comparison with a caption fails
// instead of passing by accident.
QString CheckedItem(const QObject& form, const char* group) {
  for (QRadioButton* item : Child<QGroupBox>(form, group)->findChildren<QRadioButton*>()) {
    if (item->isChecked()) return item->text();
  }
  return {};
}

// A control by its name; an item of a radio group as "group/caption".
QString FocusName(const QWidget& widget) {
  // The items are told apart by caption and the group by the parent's name, so the item 中央 reads
  // "RgKijyun/中央". This needs each radio button to be a direct child of its group box.
  if (const auto* item = qobject_cast<const QRadioButton*>(&widget)) {
    return item->parentWidget()->objectName() + u'/' + item->text();
  }
  return widget.objectName();
}

// Types into the brightness box: ASCII key by key, anything else one character at a time as an
// input method commits it.
void TypeBrightness(const QObject& form, const QString& text) {
  // The old text is selected and deleted first, so `text` replaces it and is not added to it. With
  // an empty `text` the loop does nothing and the box is left empty, which some tests rely on.
  auto* box = Child<QLineEdit>(form, "EdBright");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  for (const QChar c : text) {
    // The loop takes one UTF-16 unit at a time. A full-width digit is one unit and goes through
    // whole, but a character made of a surrogate pair would be committed in two halves.
    if (c.unicode() < 128) {
      QTest::keyClicks(box, QString(c));
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(box, &commit);
    }
  }
}

// googletest builds this anew for each test, so every test has its own window and files. Members
// are destroyed in reverse order: files_ goes first, while form_ still exists.
class MainFormTest : public ::testing::Test {
 protected:
  TestForm form_;
  Fixtures files_;
};

TEST_F(MainFormTest, StartsWithTheDefaultSettingsAndEmptyPreviews) {
  EXPECT_EQ(form_.windowTitle(), kAppTitle);
  EXPECT_EQ(form_.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
  EXPECT_EQ(CheckedItem(form_, "RgKijyun"), "中央");
  EXPECT_EQ(CheckedItem(form_, "RgGensyoku1"), "輝度");
  EXPECT_EQ(CheckedItem(form_, "RgGensyoku2"), "均等");
  EXPECT_EQ(Child<QLineEdit>(form_, "EdBright")->text(), "100");
  // The whole struct is compared, so a control that starts at something other than the engine's
  // default fails here even if none of the lines above look at it.
  EXPECT_EQ(form_.ReadSettings(), ConversionSettings{});
  EXPECT_FALSE(Child<QCheckBox>(form_, "CbAddText")->isChecked());
  EXPECT_FALSE(Child<QPushButton>(form_, "BtnTextEdit")->isEnabled());
  EXPECT_TRUE(Child<TImageView>(form_, "NormalImage")->Image().isNull());
  EXPECT_TRUE(Child<TImageView>(form_, "BigImage")->Image().isNull());
  EXPECT_TRUE(form_.acceptDrops());
  EXPECT_EQ(form_.workspace().CurrentFile(), "");
}

// The captions and tips of the controls made from tables are the tables' rows, whatever rows
// they hold; the rest are the window's own words.
TEST_F(MainFormTest, EveryControlCarriesItsCaption) {
  struct Case {
    const char* control;
    const char* caption;
  };
  const Case buttons[] = {
      {"CbAddText", "ﾃｷｽﾄﾃﾞｰﾀを付加(&A)"},
      {"BtnTextEdit", "ﾃｷｽﾄ編集(&D)"},
      {"BtnTransform", "変換(&T)"},
      {"BtnSave", "保存(&S)"},
  };
  for (const Case& c : buttons) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(Child<QAbstractButton>(form_, c.control)->text(), QString::fromUtf8(c.caption));
  }
  // Holds one radio group against its table. Buttons and rows are paired by index, so the order of
  // the items is checked along with their words.
  const auto expectGroup = [&](const char* name, const auto& table) {
    SCOPED_TRACE(name);
    auto* group = Child<QGroupBox>(form_, name);
    EXPECT_EQ(group->title(), FromUtf8(table.caption));
    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
    const auto shown = table.Shown();  // the level methods by family
    // The lengths must agree before the loop indexes both lists. The assertion returns from this
    // lambda only, so the other groups are still checked.
    ASSERT_EQ(static_cast<std::size_t>(items.size()), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(items[static_cast<int>(i)]->text(), FromUtf8(shown[i].label.caption));
      EXPECT_EQ(items[static_cast<int>(i)]->toolTip(), FromUtf8(shown[i].label.tip));
    }
  };
  expectGroup("RgKijyun", kAnchors);
  expectGroup("RgGensyoku1", kGrayMethods);
  expectGroup("RgGensyoku2", kLevelMethods);
  // The group 画質: one control per row, named by zkt's option, with the row's tip.
  for (const NumberRow& row : kNumberRows) {
    // The object's name is the option without its first two characters. The std::string made here
    // supplies the closing null that c_str() needs and lives until the Child call is over.
    auto* box = Child<QWidget>(form_, std::string(row.label.option.substr(2)).c_str());
    EXPECT_EQ(box->toolTip(), FromUtf8(row.label.tip)) << row.label.option;
  }
  for (const FlagRow& row : kFlagRows) {
    auto* box = Child<QCheckBox>(form_, std::string(row.label.option.substr(2)).c_str());
    EXPECT_EQ(box->text(), FromUtf8(row.label.caption)) << row.label.option;
    EXPECT_EQ(box->toolTip(), FromUtf8(row.label.tip)) << row.label.option;
  }
  // The framing bar: the turns' and the fit's rows, each with its Alt key.
  const struct {
    // The labels are taken by position, so a row inserted ahead of these in kRotations or kFlips
    // changes which label a button is compared with.
    const char* control;
    const ChoiceLabel& label;
  } framing[] = {{"BtnTurnRight", kRotations[0].label},
                 {"BtnTurnLeft", kRotations[2].label},
                 {"BtnMirrorH", kFlips[0].label},
                 {"BtnMirrorV", kFlips[1].label}};
  for (const auto& c : framing) {
    // Only the caption and the opening "(&" are fixed here; the letter after it is the window's
    // own choice and may change without touching this test.
    auto* button = Child<QAbstractButton>(form_, c.control);
    EXPECT_TRUE(button->text().startsWith(FromUtf8(c.label.caption) + QStringLiteral("(&")))
        << c.control;
    EXPECT_EQ(button->toolTip(), FromUtf8(c.label.tip)) << c.control;
  }
  EXPECT_TRUE(Child<QCheckBox>(form_, "CbFit")->text().startsWith(FromUtf8(kFitLabel.caption)));
  EXPECT_EQ(Child<QCheckBox>(form_, "CbFit")->toolTip(), FromUtf8(kFitLabel.tip));
  EXPECT_EQ(Child<QCheckBox>(form_, "CbNoEnlarge")->text(), FromUtf8(kNoEnlargeLabel.caption));
  EXPECT_EQ(Child<QLabel>(form_, "Label1")->text(), "明るさ(&B)");

  QStringList menu;
  // Flattens the menu bar into one line: each menu's title, then its items, with "-" for a
  // separator. The walk goes one level deep, so an item with a submenu gives only its own text.
  // Each entry of the bar must be a menu, since menu() is used unchecked.
  for (QAction* menuAction : form_.menuBar()->actions()) {
    menu << menuAction->text();
    for (QAction* item : menuAction->menu()->actions()) {
      menu << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
  }
  EXPECT_EQ(
      menu.join(u' '),
      "ﾌｧｲﾙ(&F) 開く(&O) 最近使ったファイル(&R) 保存(&S) 画像として書き出す(&E) 一括変換(&B)… - "
      "終了(&X) "
      "編集(&D) 貼り付け(&P) "
      "表示(&V) 3倍で表示(&3) 4倍で表示(&4) 変換前と並べる(&B) "
      "設定(&E) 自動変換(&A) 次の画像にも設定を引き継ぐ(&K) - 名前を付けて保存(&S)… "
      "読み込み(&L)… - 元に戻す(&U) やり直し(&R) 初期値に戻す(&D) ﾍﾙﾌﾟ(&H) バージョン情報(&A)");
}

// Tab visits the controls in the order they are made, the tables' rows in their order: the
// panel's groups (each one stop, at its first item), 明るさ, the text, 変換, 保存, the group 画質
// row by row, then the framing bar over the view, and back to the view.
TEST_F(MainFormTest, TabVisitsTheControlsInTheirOrder) {
  form_.show();
  QApplication::setActiveWindow(&form_);
  // focusWidget() is null while no window of the program is active, so the walk cannot start
  // before the activation has arrived.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  auto* box = Child<QCheckBox>(form_, "CbAddText");
  box->click();  // enables the edit button, so that it is in the round too
  // The list begins and ends with the view, so a full match also shows that Tab closes the circle
  // and does not stop at the last control.
  QStringList expected{QStringLiteral("SceScrollBox")};
  const auto firstItem = [](const char* group, const auto& table) {
    return QString::fromLatin1(group) + u'/' + FromUtf8(table.Shown()[0].label.caption);
  };
  expected << firstItem("RgKijyun", kAnchors) << firstItem("RgGensyoku1", kGrayMethods)
           << firstItem("RgGensyoku2", kLevelMethods);
  expected << QStringLiteral("EdBright") << QStringLiteral("CbAddText")
           << QStringLiteral("BtnTextEdit") << QStringLiteral("BtnTransform")
           << QStringLiteral("BtnSave");
  for (const NumberRow& row : kNumberRows) expected << FromUtf8(row.label.option.substr(2));
  for (int k = 0; k < 4; ++k) expected << QStringLiteral("display%1").arg(k);
  for (const FlagRow& row : kFlagRows) expected << FromUtf8(row.label.option.substr(2));
  expected << QStringLiteral("screen-preview");
  // X, Y, W and the pad's number wait for a picture and for their choice.
  expected << QStringLiteral("BtnTurnRight") << QStringLiteral("BtnTurnLeft")
           << QStringLiteral("BtnMirrorH") << QStringLiteral("BtnMirrorV")
           << QStringLiteral("CbViewFit") << QStringLiteral("CbAutoOrient")
           << QStringLiteral("CbFit") << QStringLiteral("CbPad") << QStringLiteral("CbNoEnlarge")
           << QStringLiteral("SceScrollBox");
  Child<QWidget>(form_, "SceScrollBox")->setFocus();
  QStringList visited;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    // The focus is read again in each round and noted before Tab is sent to it. The names are only
    // compared after the loop, so a failure prints the whole path taken and not just its first
    // wrong stop.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    visited << FocusName(*focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(MainFormTest, TheFitsControlsReachTheWorkspace) {
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  // The fit is turned on before the pad is touched; the rest of the test steps through the pad's
  // choices with the picture already fitted.
  Child<QCheckBox>(form_, "CbFit")->click();
  auto* pad = Child<QComboBox>(form_, "CbPad");
  auto* gray = Child<QSpinBox>(form_, "EdPadGray");
  EXPECT_EQ(pad->currentText(), "白");
  QTest::keyClick(pad, Qt::Key_Down);
  WaitIdle(form_);
  EXPECT_EQ(pad->currentText(), "黒");
  // The workspace holds the pad as a gray number and not as the choice: 黒 arrives as 0, 灰色 as
  // whatever the number box says, first 128 and then 100.
  EXPECT_EQ(form_.workspace().framing().pad, 0);
  EXPECT_FALSE(gray->isEnabled());
  QTest::keyClick(pad, Qt::Key_Down);  // 灰色: the number in the box beside
  WaitIdle(form_);
  EXPECT_EQ(gray->value(), 128);  // a gray, not the black chosen before
  EXPECT_EQ(form_.workspace().framing().pad, 128);
  gray->setValue(100);
  WaitIdle(form_);
  EXPECT_TRUE(gray->isEnabled());
  EXPECT_EQ(form_.workspace().framing().pad, 100);
  Child<QCheckBox>(form_, "CbNoEnlarge")->click();
  WaitIdle(form_);
  const Framing framing = form_.workspace().framing();
  EXPECT_TRUE(framing.fit);
  // The box and the field are opposites: CbNoEnlarge ticked means enlarge is false.
  EXPECT_FALSE(framing.enlarge);
}

TEST_F(MainFormTest, KeysOnTheViewMoveAndSizeTheWindow) {
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  auto* view = Child<QWidget>(form_, "SceScrollBox");
  // Each step starts from the window the step before it left, so the rows cannot be reordered or
  // removed singly. The crop is x, y and width.
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Crop crop;  // 176 x 121: the widest window is the anchor's, 176 wide, all 121 rows
  };
  // The first step takes 16 off the width, 8 from each side. Ten down from 6 would be 16, but 111
  // rows in a picture of 121 leave 121 - 111 = 10 as the lowest place. Ten left from 9 would be -1
  // and stops at 0. At the full 176 wide only (0, 0) is left.
  const Step steps[] = {
      {Qt::Key_Minus, Qt::NoModifier, {8, 6, 160}},  // a wheel step smaller: 111 rows
      {Qt::Key_Right, Qt::NoModifier, {9, 6, 160}},
      {Qt::Key_Down, Qt::ShiftModifier, {9, 10, 160}},  // ten, held within the picture
      {Qt::Key_Left, Qt::ShiftModifier, {0, 10, 160}},
      {Qt::Key_Plus, Qt::NoModifier, {0, 0, 176}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
    QTest::keyClick(view, step.key, step.modifiers);
    WaitIdle(form_);
    // The key changes the workspace's crop and the boxes X, Y and W have to follow it, so both are
    // compared after every step.
    EXPECT_EQ(form_.workspace().framing().crop, step.crop);
    EXPECT_EQ(Child<QSpinBox>(form_, "EdFrameX")->value(), step.crop.x);
    EXPECT_EQ(Child<QSpinBox>(form_, "EdFrameY")->value(), step.crop.y);
    EXPECT_EQ(Child<QSpinBox>(form_, "EdFrameW")->value(), step.crop.width);
  }
}

TEST_F(MainFormTest, DropOpensTheFirstAcceptedFileAndConvertsIt) {
  const QString notes = files_.Text("notes.txt");
  const QString photo = files_.Picture("photo.png");
  const QString later = files_.Picture("later.bmp");

  QMimeData mime;
  // One file the window can open is enough for the drag to be taken, even when a file it cannot
  // open comes first in the list.
  mime.setUrls({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(photo)});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QMimeData text;
  // The path of a real picture, but given as plain text and not as a URL: the window must not take
  // it.
  text.setText(photo);
  QDragEnterEvent enterText(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &enterText);
  EXPECT_FALSE(enterText.isAccepted());

  // Nothing the window can open: the drop is refused at the door.
  QMimeData notesOnly;
  notesOnly.setUrls({QUrl::fromLocalFile(notes)});
  EXPECT_FALSE(DragEnter(form_, notesOnly));
  EXPECT_EQ(form_.workspace().CurrentFile(), "");
  EXPECT_TRUE(Child<TImageView>(form_, "NormalImage")->Image().isNull());

  // Two pictures: the window offers to convert them together; declined, it opens the first.
  Drop(form_, {notes, photo, later});
  EXPECT_EQ(form_.messages, std::vector<QString>{"2 枚の画像を今の設定で一括変換しますか?"});
  EXPECT_EQ(form_.workspace().CurrentFile(), photo.toStdString());

  const auto* source = Child<TImageView>(form_, "SceImege");
  // The view is exactly as large as the picture, one widget pixel for each picture pixel. The
  // pixel checked next is the last one, bottom right, which would be wrong if the picture were cut
  // or shifted.
  EXPECT_EQ(source->size(), QSize(176, 121));
  EXPECT_EQ(source->Image().pixel(175, 120), QImage(photo).pixel(175, 120));

  // Converted from the file by the engine with default settings, without the window, so the
  // previews have to match a result the window had no part in.
  const LevelImage expected = ConvertedWith(photo.toStdString(), ConversionSettings{});
  EXPECT_EQ(Shown(*Child<TImageView>(form_, "NormalImage")), Bytes(expected));
  // The larger preview is compared with a BigView built from the expected image, so a fault in
  // either the conversion or the enlarging shows.
  const BigView big(expected);
  EXPECT_EQ(Shown(*Child<TImageView>(form_, "BigImage")),
            std::vector<std::uint8_t>(big.pixels.begin(), big.pixels.end()));
}

TEST_F(MainFormTest, CommandLinePathOpensAsIfDropped) {
  // Opens a BMP where the drop test opens a PNG; no drag or drop event is involved, only the path.
  const QString photo = files_.Picture("photo.bmp");
  form_.OpenCommandLine({photo});
  WaitIdle(form_);
  EXPECT_EQ(form_.workspace().CurrentFile(), photo.toStdString());
  EXPECT_FALSE(Child<TImageView>(form_, "NormalImage")->Image().isNull());
}

// The window links Qt itself, and still libpng's fault is the message's reason, never a line of
// its own on standard error.
TEST_F(MainFormTest, ADamagedPngIsReportedInItsMessageAlone) {
  QImage image(13, 7, QImage::Format_RGB888);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
  // A PNG starts with 8 signature bytes, then 4 of length and 4 of type for IHDR, then its 13
  // bytes of data, so index 8 + 8 + 13 = 29 is the first byte of the checksum. Flipping one bit
  // there makes the checksum wrong and leaves the header's data as it was.
  bytes[8 + 8 + 13] = static_cast<char>(bytes[8 + 8 + 13] ^ 0x01);  // IHDR's CRC
  const QString path = files_.Path("bad_crc.png");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  // Closing writes out what QFile still buffers, so the window reads the whole file.
  file.close();

  const std::string errors = files_.StdPath("stderr.txt");
  // Text already buffered for standard error must go out now, or it would land in the capture file
  // and be taken for output of the open.
  std::fflush(stderr);
  // Descriptor 2 itself is redirected, because a C library writes to it without passing through
  // any C++ stream. The copy in `saved` is what brings the old target back.
  const int saved = dup(2);
  const int capture = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  dup2(capture, 2);
  form_.OpenCommandLine({path});
  WaitIdle(form_);
  // Flushed again before the switch back, so that anything buffered during the open ends up in the
  // file and is seen by the check.
  std::fflush(stderr);
  dup2(saved, 2);
  close(capture);
  close(saved);

  // The checks wait until standard error is restored: an ASSERT further up would return from the
  // test with descriptor 2 still pointing at the file.
  ASSERT_EQ(form_.messages.size(), 1u);
  EXPECT_TRUE(form_.messages[0].endsWith(
      "bad_crc.png: 画像が壊れているので読み込めません (damaged PNG (CRC error in IHDR))"))
      << form_.messages[0].toStdString();
  QFile written(QString::fromStdString(errors));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_FALSE(written.readAll().contains("libpng"));
}

// The window shows what the workspace says of the document: previews older than the settings are
// marked until 変換, and an opened .zkt file has no 変換.
TEST_F(MainFormTest, StalePreviewsAreMarkedAndADataFileHasNothingToConvert) {
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  auto* stale = Child<QLabel>(form_, "StaleLabel");
  auto* transform = Child<QPushButton>(form_, "BtnTransform");
  // isHidden tells the label's own state. isVisible would be false for every child of a window
  // that is not on screen, and the test could not tell a marked preview from an unmarked one.
  EXPECT_TRUE(stale->isHidden());
  // Any level method but the default would do. A click on the item already checked changes
  // nothing, so the last item must not be the default one.
  Child<QGroupBox>(form_, "RgGensyoku2")->findChildren<QRadioButton*>().last()->click();
  EXPECT_FALSE(stale->isHidden());
  transform->click();
  WaitIdle(form_);
  EXPECT_TRUE(stale->isHidden());
  EXPECT_TRUE(transform->isEnabled());

  const QString zkt = files_.Path("saved.zkt");
  WriteZektrel(zkt.toStdString(), *form_.workspace().converted(), std::nullopt);
  // Should a file dialog open on the way, it is cancelled; the only question meant to be answered
  // here is the message box below.
  form_.answer = [](QDialog&) { return QDialog::Rejected; };
  form_.seeMessage = [](QMessageBox& box) {
    // 保存 / 破棄 / キャンセル for the changed image: discard it.
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == QStringLiteral("破棄")) button->click();
    }
  };
  // The conversion above was never saved through the window, although its pixels were written to
  // this very file, so the window still asks before it replaces the picture.
  form_.OpenCommandLine({zkt});
  RunPosted();
  WaitIdle(form_);
  EXPECT_EQ(form_.workspace().CurrentFile(), zkt.toStdString());
  EXPECT_FALSE(transform->isEnabled());
}

TEST_F(MainFormTest, BrightnessTypedIntoTheBoxConvertsWithIt) {
  const std::string photo = files_.Picture("photo.png").toStdString();
  form_.OpenCommandLine({QString::fromStdString(photo)});
  WaitIdle(form_);
  TypeBrightness(form_, "150");
  Child<QPushButton>(form_, "BtnTransform")->click();
  WaitIdle(form_);

  ConversionSettings brighter;
  brighter.brightness = 150;
  const LevelImage expected = ConvertedWith(photo, brighter);
  ASSERT_TRUE(form_.workspace().converted());
  EXPECT_EQ(*form_.workspace().converted(), expected);
  // Proves that 150 gives another image than the default 100. Without it the test would pass even
  // if the window ignored the box and the brightness made no difference.
  EXPECT_NE(expected, ConvertedWith(photo, ConversionSettings{}));
  EXPECT_EQ(Shown(*Child<TImageView>(form_, "NormalImage")), Bytes(expected));
}

// A number out of range stays as typed, marked, and is settled to the nearest in range, never
// cut to another number; an empty box stands for the last position; the status bar says which
// number was used instead of what was typed.
TEST_F(MainFormTest, BrightnessBoxTakesOnlyWholeNumbersInRange) {
  struct Case {
    const char* typed;
    const char* shown;  // what the box holds after the typing
    bool marked;        // out of range or empty
    int position;
    const char* settled;  // what it shows once a conversion has read it
    const char* note;     // the status bar's word on it, if any
  };
  // The box filters while it is typed into: it holds at most four characters, drops whatever is no
  // digit ("-5" leaves 5, "1.5" leaves 15) and turns full-width digits into ASCII ones. Range and
  // emptiness are not filtered, only marked. Leading zeros stay until the number is read, when
  // "007" becomes 7.
  const Case cases[] = {
      {"150", "150", false, 150, "150", ""},
      {"0", "0", false, 0, "0", ""},
      {"200", "200", false, 200, "200", ""},
      {"201", "201", true, 200, "200", "明るさ 201 は 0～200 の範囲外なので 200 を使います"},
      {"999", "999", true, 200, "200", "明るさ 999 は 0～200 の範囲外なので 200 を使います"},
      {"99999", "9999", true, 200, "200", "明るさ 9999 は 0～200 の範囲外なので 200 を使います"},
      {"-5", "5", false, 5, "5", ""},
      {"1.5", "15", false, 15, "15", ""},
      {" 50", "50", false, 50, "50", ""},
      {"abc", "", true, 100, "100", "明るさが空欄なので 100 を使います"},
      {"１２０", "120", false, 120, "120", ""},
      {"２５０", "250", true, 200, "200", "明るさ 250 は 0～200 の範囲外なので 200 を使います"},
      {"007", "007", false, 7, "7", ""},
      {"", "", true, 100, "100", "明るさが空欄なので 100 を使います"},
  };
  auto* box = Child<QLineEdit>(form_, "EdBright");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Puts the last position back to 100, so an empty box falls back to 100 in every row and not
    // to the number of the row before. The message is cleared for the same reason: rows without a
    // note expect an empty status bar.
    form_.SetSettings(ConversionSettings{});
    form_.statusBar()->clearMessage();
    TypeBrightness(form_, QString::fromUtf8(c.typed));
    EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    // The mark is a style sheet on the box, so an empty one means unmarked. Text and mark must be
    // checked before ReadSettings, because that call rewrites both.
    EXPECT_EQ(!box->styleSheet().isEmpty(), c.marked);
    // Reading the settings is what settles the box: it returns the number used, writes it into the
    // box, removes the mark and leaves the note in the status bar. The four checks from here on
    // look at one of these each.
    EXPECT_EQ(form_.ReadSettings().brightness, c.position);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.settled));
    EXPECT_TRUE(box->styleSheet().isEmpty());
    EXPECT_EQ(form_.statusBar()->currentMessage(), QString::fromUtf8(c.note));
  }
  // The arrows step from the position and write it back over whatever was typed.
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(box->text(), "101");
  const auto arrows = Child<QWidget>(form_, "UdBright")->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  QTest::mouseClick(arrows[1], Qt::LeftButton);  // the lower arrow
  EXPECT_EQ(box->text(), "100");
  TypeBrightness(form_, "200");
  // One step up from 200, the top of the range, stays at 200.
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(form_.ReadSettings().brightness, 200);

  // Page keys step by ten and the wheel by one a notch, within the range.
  QTest::keyClick(box, Qt::Key_PageDown);
  EXPECT_EQ(box->text(), "190");
  QTest::keyClick(box, Qt::Key_PageUp);
  // The first Page Up goes from 190 to 200; the second would reach 210 and is held at 200.
  QTest::keyClick(box, Qt::Key_PageUp);
  EXPECT_EQ(box->text(), "200");
  const QPointF inside(box->width() / 2.0, box->height() / 2.0);
  // A wheel notch is 120 units, so -240 is two notches down and takes the box from 200 to 198.
  QWheelEvent wheel(inside, box->mapToGlobal(inside), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->text(), "198");
}

TEST_F(MainFormTest, EnterInTheBrightnessBoxConverts) {
  const std::string photo = files_.Picture("photo.png").toStdString();
  form_.OpenCommandLine({QString::fromStdString(photo)});
  WaitIdle(form_);
  TypeBrightness(form_, "６０");
  QTest::keyClick(Child<QLineEdit>(form_, "EdBright"), Qt::Key_Return);
  WaitIdle(form_);
  ConversionSettings darker;
  darker.brightness = 60;
  ASSERT_TRUE(form_.workspace().converted());
  EXPECT_EQ(*form_.workspace().converted(), ConvertedWith(photo, darker));

  // Enter in an empty box converts with the last number, puts it back and says so.
  TypeBrightness(form_, "");
  QTest::keyClick(Child<QLineEdit>(form_, "EdBright"), Qt::Key_Return);
  WaitIdle(form_);
  // The last number is the 60 that was converted with, not the default 100, so the image must also
  // stay what it was.
  EXPECT_EQ(Child<QLineEdit>(form_, "EdBright")->text(), "60");
  EXPECT_EQ(form_.statusBar()->currentMessage(), "明るさが空欄なので 60 を使います");
  EXPECT_EQ(*form_.workspace().converted(), ConvertedWith(photo, darker));
}

TEST_F(MainFormTest, SaveWritesTheFileChosenInTheDialog) {
  const QString photo = files_.Picture("photo.png");
  form_.OpenCommandLine({photo});
  WaitIdle(form_);
  const QString folder = QFileInfo(photo).absolutePath();

  QString proposed;
  // This hook stays in place for the whole test and answers every save below. It must return a
  // number, so a wrong dialog is reported with ADD_FAILURE, as ASSERT cannot be used in a function
  // that returns a value.
  form_.answer = [&](QDialog& dialog) {
    auto* save = dynamic_cast<QFileDialog*>(&dialog);
    if (save == nullptr || save->acceptMode() != QFileDialog::AcceptSave) {
      ADD_FAILURE() << "not a save dialog";
      return int{QDialog::Rejected};
    }
    proposed = save->selectedFiles().value(0);
    save->selectFile(QStringLiteral("out"));  // typed without an extension
    return int{QDialog::Accepted};
  };
  Child<QPushButton>(form_, "BtnSave")->click();
  // The proposal is the picture's own name with the extension .zkt, in the picture's folder.
  EXPECT_EQ(proposed, folder + "/photo.zkt");

  const std::string written = files_.StdPath("out.zkt");
  EXPECT_EQ(QFileInfo(QString::fromStdString(written)).size(), 2818);
  // Read back from the disk, so the pixels are compared after a full round through the file and
  // not just in memory.
  EXPECT_EQ(ReadZektrel(written).image, *form_.workspace().converted());
  // Saving makes the written file the current one; the second proposal below, out.zkt, follows
  // from that.
  EXPECT_EQ(form_.workspace().CurrentFile(), written);

  EXPECT_TRUE(form_.messages.empty());

  // The menu item saves too, proposing the file just written, and asks before it replaces it.
  TypeBrightness(form_, "150");
  Child<QPushButton>(form_, "BtnTransform")->click();
  WaitIdle(form_);
  // No has to come before Yes. After Yes the file already equals the conversion, and a No that
  // wrote the file by mistake would go unnoticed.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer);
    const LevelImage before = ReadZektrel(written).image;
    form_.messages.clear();
    form_.seeMessage = [answer](QMessageBox& box) { box.button(answer)->click(); };
    form_.findChild<QAction*>(QStringLiteral("SaveItem"))->trigger();
    EXPECT_EQ(proposed, folder + "/out.zkt");
    EXPECT_EQ(form_.messages,
              std::vector<QString>{QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                       .arg(QStringLiteral("out.zkt"))});
    EXPECT_EQ(ReadZektrel(written).image,
              answer == QMessageBox::Yes ? *form_.workspace().converted() : before);
  }
}

TEST_F(MainFormTest, ClosingAfterAChangeAsksWhetherToSave) {
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  // The window has to be on screen, or isVisible below would be false for either answer.
  form_.show();
  TypeBrightness(form_, "150");
  Child<QPushButton>(form_, "BtnTransform")->click();
  WaitIdle(form_);
  // キャンセル comes first because it leaves the window open for the second round; 破棄 closes it.
  for (const char* answer : {"キャンセル", "破棄"}) {
    SCOPED_TRACE(answer);
    form_.messages.clear();
    QStringList buttons;
    form_.seeMessage = [&](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons()) {
        buttons << button->text();
        // The click does not end the loop, so all the captions are collected whichever button is
        // the answer.
        if (button->text() == QString::fromUtf8(answer)) button->click();
      }
    };
    form_.findChild<QAction*>(QStringLiteral("ExitItem"))->trigger();
    // The closing, with its question, may only be queued by the menu item, so it is run before the
    // messages are looked at.
    RunPosted();
    EXPECT_EQ(form_.messages, std::vector<QString>{QString::fromUtf8(kSaveChangesQuestion)});
    buttons.sort();  // in the order of the platform's button layout
    QStringList expected{"保存", "破棄", "キャンセル"};
    expected.sort();
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(form_.isVisible(), std::string(answer) == "キャンセル");
  }
}

TEST_F(MainFormTest, OpenDialogKeepsTheLastFileAndFilter) {
  const std::string data = files_.StdPath("level.zkt");
  LevelImage black;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) black.Set(x, y, 0);
  }
  // The file carries a text, so opening it should tick the box and enable the edit button without
  // a click.
  WriteZektrel(data, black, Utf8ToCp932("メモ"));

  QStringList shownFilters;
  QString startFilter;
  QString startFile;
  // One hook serves both openings: the first picks the data file, the second only notes what the
  // dialog starts with and cancels.
  bool choose = true;
  form_.answer = [&](QDialog& dialog) {
    auto* open = dynamic_cast<QFileDialog*>(&dialog);
    if (open == nullptr || open->acceptMode() != QFileDialog::AcceptOpen) {
      ADD_FAILURE() << "not an open dialog";
      return int{QDialog::Rejected};
    }
    // This is the name of the combo box inside Qt's own file dialog. A platform's native dialog
    // has no such child; the list would then stay empty and the comparison below would fail.
    auto* types = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    shownFilters.clear();
    for (int i = 0; types != nullptr && i < types->count(); ++i) shownFilters << types->itemText(i);
    startFilter = open->selectedNameFilter();
    startFile = open->selectedFiles().value(0);
    if (!choose) return int{QDialog::Rejected};
    // The second filter is the one for .zkt. value() gives an empty string if there is none, where
    // at() would stop the program.
    open->selectNameFilter(open->nameFilters().value(1));
    open->selectFile(QString::fromStdString(data));
    return int{QDialog::Accepted};
  };

  form_.findChild<QAction*>(QStringLiteral("OpenItem"))->trigger();
  EXPECT_EQ(shownFilters.join(u'|'),
            "画像(*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif)|"
            "Zektrel for P/ECE(*.zkt)");
  EXPECT_TRUE(startFilter.startsWith("画像"));
  EXPECT_EQ(form_.workspace().CurrentFile(), data);
  EXPECT_EQ(Shown(*Child<TImageView>(form_, "NormalImage")), Bytes(black));
  EXPECT_TRUE(Child<QCheckBox>(form_, "CbAddText")->isChecked());
  EXPECT_TRUE(Child<QPushButton>(form_, "BtnTextEdit")->isEnabled());

  choose = false;
  form_.findChild<QAction*>(QStringLiteral("OpenItem"))->trigger();
  EXPECT_TRUE(startFilter.startsWith("Zektrel"));
  EXPECT_EQ(startFile, QString::fromStdString(data));
  // Cancelling the second dialog must leave the file from the first one open.
  EXPECT_EQ(form_.workspace().CurrentFile(), data);
}

TEST_F(MainFormTest, MessagesArePlainWithOneOkThatEnterAndEscPress) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    form_.messages.clear();
    form_.seeMessage = [key](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), kAppTitle);
      EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
      // Guards front(), which must not be called on an empty list. The assertion leaves only the
      // hook, so the checks after the click still run.
      ASSERT_EQ(box.buttons().size(), 1);
      QAbstractButton* ok = box.buttons().front();
      EXPECT_EQ(ok->text(), "OK");
      // Shown without a loop of its own, so control comes back and the key can be sent. Esc
      // presses OK as well because QMessageBox takes its only button for the escape button.
      box.show();
      QTest::keyClick(&box, key);
      EXPECT_EQ(box.clickedButton(), ok);
      EXPECT_FALSE(box.isVisible());
    };
    Child<QPushButton>(form_, "BtnTransform")->click();  // nothing opened yet
    EXPECT_EQ(form_.messages, std::vector<QString>{QString::fromUtf8(kNoPictureMessage)});
    EXPECT_TRUE(Child<TImageView>(form_, "NormalImage")->Image().isNull());
  }
}

// The question for a character Shift-JIS cannot hold offers "?" in a field; what the user types
// there is written instead.
TEST_F(MainFormTest, AnUnsavableCharacterBecomesTheSubstituteTyped) {
  Child<QCheckBox>(form_, "CbAddText")->click();
  QStringList asked;
  // Two kinds of dialog arrive here in turn: the text editor once, then the question for the
  // substitute, which comes back after a refused answer.
  form_.answer = [&](QDialog& dialog) {
    if (auto* editor = dynamic_cast<TTextEditDlg*>(&dialog)) {
      editor->show();
      Child<QPlainTextEdit>(*editor, "Memo")->insertPlainText(QStringLiteral("表紙😀"));
      return int{QDialog::Accepted};
    }
    auto* question = qobject_cast<QInputDialog*>(&dialog);
    if (question == nullptr || question->objectName() != "SubstituteDialog") {
      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
      return int{QDialog::Rejected};
    }
    // The label is stored before anything else, so asked.size() is the number of this question,
    // starting at 1, and chooses both the expected text and the answer.
    asked << question->labelText();
    // At first zkt's default, after a refusal what was typed.
    EXPECT_EQ(question->textValue(), asked.size() == 1 ? "?" : "ab");
    auto* field = question->findChild<QLineEdit*>();
    EXPECT_NE(field, nullptr);
    if (field == nullptr) return int{QDialog::Rejected};
    question->show();
    field->selectAll();
    // "ab" is refused for being two characters; "■" is a single one that Shift-JIS has, so the
    // second answer is taken.
    field->insert(asked.size() == 1 ? QStringLiteral("ab") : QStringLiteral("■"));
    return int{QDialog::Accepted};
  };
  Child<QPushButton>(form_, "BtnTextEdit")->click();
  ASSERT_EQ(asked.size(), 2);  // "ab" refused, with the reason, then asked again
  EXPECT_TRUE(asked[0].contains(QStringLiteral("😀")));
  EXPECT_TRUE(
      asked[1].startsWith(QStringLiteral("「ab」は Shift-JIS で保存できる1文字ではありません")));
  // The two characters Shift-JIS can hold are kept and only the emoji is replaced.
  EXPECT_EQ(form_.workspace().AddText(), Utf8ToCp932("表紙■"));
  EXPECT_EQ(form_.statusBar()->currentMessage(), QStringLiteral("「■」に置き換えた文字: 😀"));
}

TEST_F(MainFormTest, EditedTextIsAppendedWithCrLf) {
  Child<QCheckBox>(form_, "CbAddText")->click();
  ASSERT_TRUE(Child<QPushButton>(form_, "BtnTextEdit")->isEnabled());

  QString shown;
  form_.answer = [&](QDialog& dialog) {
    auto* editor = dynamic_cast<TTextEditDlg*>(&dialog);
    if (editor == nullptr) {
      ADD_FAILURE() << "not the text editor";
      return int{QDialog::Rejected};
    }
    shown = editor->Text();
    auto* memo = Child<QPlainTextEdit>(*editor, "Memo");
    editor->show();
    // none
    memo->insertPlainText(QStringLiteral("表紙"));  // as an input method hands it over
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    QTest::mouseClick(Child<QPushButton>(*editor, "OKBtn"), Qt::LeftButton);
    // The dialog's own result is returned and not a fixed Accepted, so the text arrives only if
    // the click on OK really accepted the dialog.
    return editor->result();
  };
  Child<QPushButton>(form_, "BtnTextEdit")->click();
  EXPECT_EQ(shown, "");
  // Return is a single line break in the editor but CR LF in the stored bytes. In Shift-JIS the
  // second byte of 表 is 0x5C, the same as a backslash, so handling the text byte by byte could
  // show up here.
  EXPECT_EQ(form_.workspace().AddText(), Utf8ToCp932("表紙\r\nb"));

  // Clearing the box keeps the text and disables the button.
  Child<QCheckBox>(form_, "CbAddText")->click();
  EXPECT_FALSE(Child<QPushButton>(form_, "BtnTextEdit")->isEnabled());
  EXPECT_EQ(form_.workspace().AddText(), Utf8ToCp932("表紙\r\nb"));
}

}  // namespace
}  // namespace zektrel
