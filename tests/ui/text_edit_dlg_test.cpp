/*
 * Drives the text editing dialog directly, with no main window and no nested event loop. Each test
 * fills the dialog with Prepare, acts on the child widgets through key presses, clicks or
 * resizing, and reads the outcome back through Text, the byte label or the dialog's result.
 * Prepare can be called again on the same dialog, so table-driven tests reuse one instance and
 * must leave nothing behind that the next row could mistake for its own outcome. Geometry,
 * wrapping and visibility are checked only after show.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "tests/ui/test_form.h"
#include "ui/TextEditDlgUnit.h"

namespace zektrel {
namespace {

// Members initialise in declaration order, so dialog_ must stay first: the lookups below search
// its children. Child records a failure and returns null for a missing name, and the tests then
// use these pointers unchecked.
class TextEditDlgTest : public ::testing::Test {
 protected:
  TTextEditDlg dialog_{nullptr};
  QPlainTextEdit* memo_ = Child<QPlainTextEdit>(dialog_, "Memo");
  QPushButton* ok_ = Child<QPushButton>(dialog_, "OKBtn");
  QPushButton* cancel_ = Child<QPushButton>(dialog_, "CancelBtn");
};

TEST_F(TextEditDlgTest, IsADialogWithOkAndCancel) {
  EXPECT_EQ(dialog_.windowTitle(), "付加ﾃｷｽﾄ編集");
  EXPECT_EQ(ok_->text(), "OK");
  EXPECT_TRUE(ok_->isDefault());
  EXPECT_EQ(cancel_->text(), "キャンセル");
  EXPECT_EQ(memo_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);  // lines wrap
}

// The count is never under the buttons, at the smallest size or a larger one, and the memo grows
// with the dialog.
TEST_F(TextEditDlgTest, TheByteCountStaysVisibleAtEverySize) {
  auto* bytes = Child<QLabel>(dialog_, "LabelBytes");
  dialog_.Prepare(QString(1300, u'a'));  // the longest caption
  dialog_.show();
  for (const QSize size : {dialog_.minimumSize(), QSize(900, 700)}) {
    SCOPED_TRACE(size.width());
    dialog_.resize(size);
    // The layout applies the new size while events are processed; measured earlier, the rectangles
    // could still be those of the previous size.
    QApplication::processEvents();
    // Both rectangles are mapped to the dialog's coordinates, since pos() is relative to the
    // direct parent, which may differ for the two widgets.
    const QRect label(bytes->mapTo(&dialog_, QPoint(0, 0)), bytes->size());
    const QRect ok(ok_->mapTo(&dialog_, QPoint(0, 0)), ok_->size());
    EXPECT_FALSE(label.intersects(ok));
    // A label narrower than its size hint would cut off the count even without touching the
    // button.
    EXPECT_GE(bytes->width(), bytes->sizeHint().width());
    EXPECT_TRUE(dialog_.rect().contains(label));
    // The 40 pixels allow for margins and spacing. At 900 x 700 with a button 25 high, the memo
    // must be at least 635 high.
    EXPECT_GE(memo_->height(), size.height() - ok_->height() - 40);
  }
}

// 41 lines do not fit: the scroll bar shows, and reaches the first line.
TEST_F(TextEditDlgTest, ALongTextScrolls) {
  QStringList lines;
  for (int i = 1; i <= 41; ++i) lines << QStringLiteral("line %1").arg(i);
  dialog_.Prepare(lines.join(u'\n'));
  dialog_.show();
  QApplication::processEvents();
  // isVisible is true only when the ancestors are shown too, hence the show above.
  EXPECT_TRUE(memo_->verticalScrollBar()->isVisible());
  EXPECT_GT(memo_->verticalScrollBar()->maximum(), 0);
}

TEST_F(TextEditDlgTest, ShowsTheBytesASavedFileUsesAndLeaves) {
  struct Case {
    QString text;
    const char* shown;
  };
  const Case cases[] = {
      {QString(), "0 / 1276 ﾊﾞｲﾄ (残り 1276)"},
      {QStringLiteral("  表紙\nb\n"), "7 / 1276 ﾊﾞｲﾄ (残り 1269)"},  // trimmed, CR LF: 4 + 2 + 1
      {QString(1300, u'a'), "1300 / 1276 ﾊﾞｲﾄ (24 ﾊﾞｲﾄは保存されません)"},
      {QStringLiteral("行😀"), "保存できない文字があります"},
  };
  auto* bytes = Child<QLabel>(dialog_, "LabelBytes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The dialog is still hidden in this loop, so Prepare itself has to refresh the label. For
    // 1300 letters the excess is 1300 - 1276 = 24.
    dialog_.Prepare(c.text);
    EXPECT_EQ(bytes->text(), QString::fromUtf8(c.shown));
  }
  dialog_.Prepare(QStringLiteral("ab"));
  dialog_.show();
  // Covers the other way the label changes, by typing: 2 + 1 = 3 bytes, leaving 1276 - 3 = 1273.
  QTest::keyClicks(memo_, "c");
  EXPECT_EQ(bytes->text(), QString::fromUtf8("3 / 1276 ﾊﾞｲﾄ (残り 1273)"));
}

TEST_F(TextEditDlgTest, EveryLineBreakComesBackAsCrLf) {
  struct Case {
    const char* given;
    const char* returned;
  };
  // Only CR directly followed by LF is one break. In the last row LF then CR are two, so an empty
  // line stands between a and b.
  const Case cases[] = {
      {"", ""},
      {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb\r\n", "a\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    dialog_.Prepare(QString::fromUtf8(c.given));
    EXPECT_EQ(dialog_.Text(), QString::fromUtf8(c.returned));
  }

  dialog_.Prepare(QString());
  QTest::keyClicks(memo_, "a");
  QTest::keyClick(memo_, Qt::Key_Return);
  QTest::keyClicks(memo_, "b");
  EXPECT_EQ(dialog_.Text(), "a\r\nb");
}

TEST_F(TextEditDlgTest, LongLineWrapsOnScreenButStaysOneLine) {
  const QString line(400, u'あ');
  dialog_.Prepare(line);
  dialog_.show();
  // lineCount counts the rows on screen within the first block, so a value above 1 shows wrapping;
  // Text below proves that no break was inserted where the rows split.
  EXPECT_GT(memo_->document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_EQ(dialog_.Text(), line);
  dialog_.reject();
}

// Enter in the memo is a line break even though OKBtn is the default button, and Enter on
// CancelBtn cancels rather than reaching that default.
TEST_F(TextEditDlgTest, EnterAndEscActOnTheButtonsOnly) {
  enum Outcome { kStaysOpen, kOk, kCancel };
  struct Case {
    const char* focus;
    Qt::Key key;
    const char* keyName;
    Outcome outcome;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"Memo",      Qt::Key_Return, "Enter",        kStaysOpen, "x\r\n"},
      {"Memo",      Qt::Key_Enter,  "keypad Enter", kStaysOpen, "x\r\n"},
      {"Memo",      Qt::Key_Escape, "Esc",          kStaysOpen, "x"},
      {"OKBtn",     Qt::Key_Return, "Enter",        kOk,        "x"},
      {"OKBtn",     Qt::Key_Escape, "Esc",          kCancel,    "x"},
      {"CancelBtn", Qt::Key_Return, "Enter",        kCancel,    "x"},
      {"CancelBtn", Qt::Key_Escape, "Esc",          kCancel,    "x"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + " " + c.keyName);
    dialog_.Prepare(QStringLiteral("x"));
    // With the cursor at the end, Enter gives "x" plus a break; at the start the break would come
    // before the x.
    memo_->moveCursor(QTextCursor::End);
    // -1 is neither Accepted nor Rejected, so a result left by the previous row cannot satisfy the
    // check below.
    dialog_.setResult(-1);
    dialog_.show();
    QWidget* target = Child<QWidget>(dialog_, c.focus);
    target->setFocus();
    QTest::keyClick(target, c.key);
    EXPECT_EQ(dialog_.isVisible(), c.outcome == kStaysOpen);
    if (c.outcome != kStaysOpen) {
      EXPECT_EQ(dialog_.result(), c.outcome == kOk ? QDialog::Accepted : QDialog::Rejected);
    }
    EXPECT_EQ(dialog_.Text(), QString::fromUtf8(c.text));
    // Rows that stay open are closed here, so each row starts from a hidden dialog.
    dialog_.hide();
  }
}

// Reopened after OK (the focus was on it), typing goes into the text, at its end.
TEST_F(TextEditDlgTest, EveryOpeningPutsTheFocusInTheText) {
  dialog_.Prepare(QStringLiteral("first"));
  // focusWidget names the child that will take the focus even while the dialog is hidden, so this
  // checks Prepare alone.
  EXPECT_EQ(dialog_.focusWidget(), memo_);
  dialog_.show();
  // click() does not move the focus, so it is put on the button explicitly, as a real press could
  // leave it.
  ok_->setFocus();
  ok_->click();
  EXPECT_FALSE(dialog_.isVisible());

  dialog_.Prepare(QStringLiteral("second"));
  EXPECT_EQ(dialog_.focusWidget(), memo_);
  dialog_.show();
  // The keys go straight to memo_, so this shows where the cursor is; the focus was settled by the
  // check before show.
  QTest::keyClicks(memo_, "!");
  EXPECT_EQ(dialog_.Text(), "second!");
}

}  // namespace
}  // namespace zektrel
