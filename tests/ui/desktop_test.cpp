// The window as a desktop program: work off its thread, exact previews at every pixel ratio,
// messages that help, where the user is, and the options it remembers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cmath>
#include <random>

#include "engine/convert.h"
#include "source/source_picture.h"
#include "tests/ui/test_form.h"
#include "ui/design.h"
#include "ui/image_view.h"
#include "ui/zoom_window.h"
#include "workspace/big_view.h"

namespace zektrel {
namespace {

// Every test starts from a window that remembers nothing.
struct ForgetSettings {
  // Clears at both ends, so neither settings left by an earlier run nor this test's own reach the
  // next window.
  ForgetSettings() { QSettings().clear(); }
  ~ForgetSettings() { QSettings().clear(); }
};

class DesktopTest : public ::testing::Test {
 protected:
  QAction* Action(const char* name) { return Child<QAction>(form_, name); }

  // Declared before form_, so the settings are cleared before the window is built and once more
  // after it is destroyed. The other order would let it start from remembered options.
  ForgetSettings forget_;
  TestForm form_;
  Fixtures files_;
};

TEST_F(DesktopTest, ALongDecodeLeavesTheWindowAnswering) {
  // Noise compresses badly, so the file is large and its decode takes a while.
  QImage noise(4000, 3000, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < noise.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) row[x] = 0xff000000u | (random() & 0xffffffu);
  }
  const QString path = files_.Path("noise.jpg");
  ASSERT_TRUE(noise.save(path, "JPEG", 95));

  form_.OpenCommandLine({path});
  // The open has only started: nothing has changed yet and the window says it is busy.
  EXPECT_TRUE(form_.Busy());
  EXPECT_EQ(form_.cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(form_.workspace().CurrentFile(), "");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  // An interval of 0 fires whenever the event loop is free. If the decode held this thread, no
  // tick could be counted while it ran.
  timer.start(0);
  WaitIdle(form_);
  timer.stop();
  EXPECT_GT(ticks, 0);  // the event loop ran while the picture was decoded
  EXPECT_EQ(form_.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(form_.workspace().CurrentFile(), path.toStdString());
  ASSERT_TRUE(form_.workspace().converted());
  EXPECT_EQ(*form_.workspace().converted(), ConvertedWith(path.toStdString(), {}));
}

// Widths of the runs of equal pixels along the middle device row of `view` drawn at `ratio`,
// and the room left and right of them.
struct Runs {
  std::vector<int> widths;
  int left = 0;
  int right = 0;
};
Runs RunsAt(TImageView& view, double ratio) {
  QImage surface(QSize(std::ceil(view.width() * ratio), std::ceil(view.height() * ratio)),
                 QImage::Format_RGB32);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::red);  // neither of the stripes' grays
  view.render(&surface, QPoint(), QRegion(), QWidget::RenderFlags());
  Runs runs;
  const QRgb* row = reinterpret_cast<const QRgb*>(surface.constScanLine(surface.height() / 2));
  const QRgb red = qRgb(255, 0, 0);
  int x = 0;
  while (x < surface.width() && row[x] == red) ++x;
  runs.left = x;
  for (const int first = x; x < surface.width() && row[x] != red; ++x) {
    if (x == first || row[x] != row[x - 1]) runs.widths.push_back(0);
    ++runs.widths.back();
  }
  runs.right = surface.width() - x;
  return runs;
}

TEST_F(DesktopTest, PreviewsDrawEveryScreenPixelAlikeAtAnyRatio) {
  // One-pixel stripes: the pattern that shows uneven pixels at once.
  LevelImage stripes;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) stripes.Set(x, y, x % 2 == 0 ? 0 : 255);
  }
  form_.ShowPreviews(stripes, BigView(stripes));
  struct Case {
    double ratio;
    int normal;  // device pixels a screen pixel takes in the natural preview
    int big;     // in the double one
  };
  const Case cases[] = {{1, 1, 2}, {1.25, 1, 2}, {1.5, 1, 3}, {1.75, 1, 3}, {2, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const Runs normal = RunsAt(*Child<TImageView>(form_, "NormalImage"), c.ratio);
    const Runs big = RunsAt(*Child<TImageView>(form_, "BigImage"), c.ratio);
    EXPECT_EQ(normal.widths, std::vector<int>(LevelImage::kWidth, c.normal));
    EXPECT_EQ(big.widths, std::vector<int>(LevelImage::kWidth, c.big));
    // Where whole device pixels leave room, the preview sits in the middle of it.
    EXPECT_LE(std::abs(normal.left - normal.right), 1);
    EXPECT_LE(std::abs(big.left - big.right), 1);
  }

  // The larger previews in their own window, following the conversion.
  Action("Zoom4Item")->trigger();
  auto* zoom = Child<TZoomWindow>(form_, "ZoomWindow");
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->isVisible());
  EXPECT_EQ(zoom->size(), QSize(4 * 128, 4 * 88));
  auto* zoomed = Child<TImageView>(*zoom, "ZoomImage");
  EXPECT_EQ(RunsAt(*zoomed, 1.5).widths, std::vector<int>(LevelImage::kWidth, 6));
  Action("Zoom3Item")->trigger();
  EXPECT_FALSE(Action("Zoom4Item")->isChecked());
  EXPECT_EQ(RunsAt(*zoomed, 1).widths, std::vector<int>(LevelImage::kWidth, 3));
  Action("Zoom3Item")->trigger();
  EXPECT_FALSE(zoom->isVisible());
}

TEST_F(DesktopTest, TitleAndStatusBarTellWhereTheUserIs) {
  const QString photo = files_.Picture("photo.png");
  form_.OpenCommandLine({photo});
  WaitIdle(form_);
  EXPECT_EQ(form_.windowTitle(), "photo.png[*] - " + kAppTitle);
  EXPECT_FALSE(form_.isWindowModified());
  EXPECT_EQ(Child<QLabel>(form_, "SizeLabel")->text(), "画像 176 × 121");
  EXPECT_EQ(Child<QLabel>(form_, "CropLabel")->text(), "範囲 176 × 121 (0, 0)");
  EXPECT_EQ(Child<QLabel>(form_, "TextLabel")->text(), "ﾃｷｽﾄ 0 ﾊﾞｲﾄ");

  Child<QLineEdit>(form_, "EdBright")->setText(QStringLiteral("150"));
  Child<QPushButton>(form_, "BtnTransform")->click();
  WaitIdle(form_);
  EXPECT_TRUE(form_.isWindowModified());

  form_.answer = [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(files_.Path("out.zkt"));
    return int{QDialog::Accepted};
  };
  Action("SaveItem")->trigger();
  EXPECT_TRUE(form_.messages.empty());
  EXPECT_EQ(form_.windowTitle(), "out.zkt[*] - " + kAppTitle);
  EXPECT_FALSE(form_.isWindowModified());
  EXPECT_EQ(form_.statusBar()->currentMessage(), "保存しました: out.zkt");

  // Both files are in the recent list, the newest first, and open from there.
  QStringList recent;
  for (QAction* item : Child<QMenu>(form_, "RecentItem")->actions()) recent << item->text();
  EXPECT_EQ(recent, (QStringList{"&1 out.zkt", "&2 photo.png"}));
  Child<QMenu>(form_, "RecentItem")->actions().at(1)->trigger();
  WaitIdle(form_);
  EXPECT_EQ(form_.workspace().CurrentFile(), photo.toStdString());
  // A file moved away leaves the list the next time the menu opens.
  ASSERT_TRUE(QFile::rename(files_.Path("out.zkt"), files_.Path("moved.zkt")));
  QMetaObject::invokeMethod(Child<QMenu>(form_, "RecentItem"), "aboutToShow");
  recent.clear();
  for (QAction* item : Child<QMenu>(form_, "RecentItem")->actions()) recent << item->text();
  EXPECT_EQ(recent, (QStringList{"&1 photo.png"}));
}

// 次の画像にも設定を引き継ぐ: on, every setting comes back in the next run (a method, a number, the
// fit); off, none does.
TEST_F(DesktopTest, KeptSettingsComeBackInTheNextRun) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    {
      TestForm first;
      if (Child<QAction>(first, "KeepSettingsItem")->isChecked() != keep) {
        Child<QAction>(first, "KeepSettingsItem")->trigger();
      }
      ConversionSettings settings;
      settings.levelMethod = LevelMethod::Bayer8;
      settings.brightness = 130;
      first.SetSettings(settings);
      Child<QCheckBox>(first, "CbFit")->click();
      first.show();
      EXPECT_TRUE(first.close());
    }
    TestForm next;
    const ConversionSettings shown = next.ReadSettings();
    EXPECT_EQ(shown.levelMethod == LevelMethod::Bayer8, keep);
    EXPECT_EQ(shown.brightness, keep ? 130 : 100);
    EXPECT_EQ(Child<QCheckBox>(next, "CbFit")->isChecked(), keep);
  }
}

// A batch's hundred failures scroll in a list of their own; the dialog stays small enough to see
// its OK. The batch's own dialog gives its choices to the workspace.
TEST_F(DesktopTest, ABatchsResultsScrollAndItsChoicesAreTheDialogs) {
  QStringList lines;
  for (int i = 0; i < 100; ++i)
    lines << QStringLiteral("f%1.jpg: 中身が JPEG ではありません").arg(i);
  QString name;
  int shownLines = 0;
  int height = 0;
  form_.answer = [&](QDialog& dialog) {
    name = dialog.objectName();
    dialog.show();
    QApplication::processEvents();
    height = dialog.height();
    if (auto* list = dialog.findChild<QPlainTextEdit*>(QStringLiteral("ResultList"))) {
      shownLines = list->blockCount();
      EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    }
    return int{QDialog::Accepted};
  };
  form_.ShowMessage("一括変換: 0 枚を変換しました、100 枚は変換できませんでした",
                    lines.join(u'\n').toStdString());
  EXPECT_EQ(name, "BatchResult");
  EXPECT_EQ(shownLines, 100);
  EXPECT_LT(height, 600);

  form_.answer = [&](QDialog& dialog) {
    Child<QRadioButton>(dialog, "RbFolder")->click();
    Child<QLineEdit>(dialog, "EdOutputFolder")->setText(files_.Path("out"));
    Child<QCheckBox>(dialog, "CbReplace")->click();
    return int{QDialog::Accepted};
  };
  const std::optional<BatchChoice> choice = form_.AskBatchChoice(3);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->outputFolder, files_.StdPath("out"));
  EXPECT_EQ(choice->existing, BatchChoice::Existing::Replace);
}

// The open dialog starts where the pictures are (or the folder of the file shown), never in the
// folder the program started in, and names folders in Japanese.
TEST_F(DesktopTest, TheOpenDialogStartsWithThePicturesInJapanese) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString start = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
  QString directory;
  QString folderKind;
  form_.answer = [&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    directory = files.directory().absolutePath();
    folderKind = files.iconProvider()->type(QFileInfo(files_.Path(".")));
    return int{QDialog::Rejected};
  };
  Action("OpenItem")->trigger();
  EXPECT_EQ(directory, QDir(start).absolutePath());
  EXPECT_NE(directory, QDir::currentPath());
  EXPECT_EQ(folderKind, "ﾌｫﾙﾀﾞ");

  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  Action("OpenItem")->trigger();
  EXPECT_EQ(directory, QFileInfo(files_.Path("photo.png")).absolutePath());
}

// At the smallest size the framing bar is whole and the view has room, beside the panel.
TEST_F(DesktopTest, TheSmallestWindowHasNoSlivers) {
  form_.show();
  form_.resize(10, 10);
  Child<QSplitter>(form_, "Splitter")->setSizes({1, 10000});
  QApplication::processEvents();
  auto* bar = Child<QWidget>(form_, "FramingBar");
  EXPECT_GE(bar->width(), bar->sizeHint().width());
  EXPECT_GE(Child<QWidget>(form_, "SceScrollBox")->width(), 120);
  EXPECT_GE(Child<QWidget>(form_, "SceScrollBox")->height(), 88);
}

// The view shows a mark while it has the focus, so the arrow keys' target is seen.
TEST_F(DesktopTest, TheSourceViewShowsWhenItHasTheFocus) {
  form_.show();
  QApplication::setActiveWindow(&form_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  auto* view = Child<QWidget>(form_, "SceScrollBox");
  Child<QWidget>(form_, "BtnSave")->setFocus();
  QApplication::processEvents();
  const QImage without = view->grab().toImage();
  view->setFocus();
  QApplication::processEvents();
  const QImage with = view->grab().toImage();
  EXPECT_NE(with.pixel(0, with.height() / 2), without.pixel(0, without.height() / 2));
}

TEST_F(DesktopTest, MessagesNameTheReasonAndOpenOverTheWindow) {
  form_.show();
  form_.move(40, 60);
  form_.seeMessage = [&](QMessageBox& box) {
    EXPECT_LE((box.frameGeometry().center() - form_.frameGeometry().center()).manhattanLength(), 2);
  };
  form_.OpenCommandLine({files_.Text("text.jpg")});
  WaitIdle(form_);
  EXPECT_EQ(form_.messages,
            std::vector<QString>{
                "ﾌｧｲﾙ読み込みｴﾗｰ\ntext.jpg: 画像ではありません。JPEG や PNG などの画像か確かめて"
                "ください"});

  // A file the window does not take gets one line in the status bar and no dialog.
  form_.OpenCommandLine({files_.Text("notes.txt")});
  EXPECT_EQ(form_.statusBar()->currentMessage(), "対応していないﾌｧｲﾙです: notes.txt");
  EXPECT_EQ(form_.messages.size(), 1u);
  // A folder is named as one, with the way to convert its pictures.
  ASSERT_TRUE(QDir().mkpath(files_.Path("photos")));
  form_.OpenCommandLine({files_.Path("photos") + u'/'});
  EXPECT_EQ(form_.statusBar()->currentMessage(),
            "photos: ﾌｫﾙﾀﾞです。ﾌｫﾙﾀﾞの画像は ﾌｧｲﾙ → 一括変換 で変換できます");
  EXPECT_EQ(form_.messages.size(), 1u);

  Action("VersionItem")->trigger();
  ASSERT_EQ(form_.messages.size(), 2u);
  EXPECT_TRUE(form_.messages[1].contains(QCoreApplication::applicationVersion()));
}

TEST_F(DesktopTest, FileDialogsSpeakJapaneseWithReadableColumns) {
  QStringList texts;
  bool columnsFit = false;
  // Reads the texts while the dialog exists and then rejects it, so no file is opened.
  form_.answer = [&](QDialog& dialog) {
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      texts << button->text();
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    // treeView is the name Qt's own dialog gives its detail list. Without such a list columnsFit
    // stays false and the test fails. Section 1 is the size column.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
      columnsFit = list->header()->sectionResizeMode(1) == QHeaderView::ResizeToContents;
    }
    return int{QDialog::Rejected};
  };
  Action("OpenItem")->trigger();
  EXPECT_TRUE(texts.contains("キャンセル")) << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.contains("Cancel"));
  EXPECT_FALSE(texts.contains("Look in:"));
  EXPECT_TRUE(columnsFit);
}

TEST_F(DesktopTest, ConvertAndSaveStayInSightAtTheSmallestSize) {
  form_.show();
  // Far below what the layout allows, so Qt stops at the window's minimum size.
  form_.resize(10, 10);
  // Asks for nearly all the room for the first pane, which squeezes the second to its minimum.
  Child<QSplitter>(form_, "Splitter")->setSizes({10000, 1});
  // Lets pending layout work finish before positions are read.
  QApplication::processEvents();
  for (const char* name : {"BtnTransform", "BtnSave", "BigPanel"}) {
    SCOPED_TRACE(name);
    const QWidget* control = Child<QWidget>(form_, name);
    const QRect inWindow(control->mapTo(&form_, QPoint(0, 0)), control->size());
    EXPECT_TRUE(form_.rect().contains(inWindow));
    // Being within the window is not enough, since a panel clips its children; each control must
    // also lie whole within EditPanel.
    EXPECT_TRUE(Child<QWidget>(form_, "EditPanel")
                    ->rect()
                    .contains(QRect(control->mapTo(Child<QWidget>(form_, "EditPanel"), QPoint()),
                                    control->size())));
  }
}

TEST_F(DesktopTest, EveryControlExplainsItself) {
  for (const char* name :
       {"RgKijyun", "RgGensyoku1", "RgGensyoku2", "Label1", "EdBright", "UdBright", "CbAddText",
        "BtnTextEdit", "BtnTransform", "BtnSave", "SceScrollBox", "NormalImage", "BigImage"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(form_, name)->toolTip().isEmpty());
  }
  for (const QRadioButton* item : form_.findChildren<QRadioButton*>()) {
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_FALSE(item->toolTip().isEmpty());
  }
  EXPECT_EQ(Action("OpenItem")->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(Action("SaveItem")->shortcut(), QKeySequence(QKeySequence::Save));
  EXPECT_EQ(Action("ExitItem")->shortcut(), QKeySequence(QKeySequence::Quit));
}

TEST_F(DesktopTest, AutoConvertAndKeptSettingsAreOptInAndRemembered) {
  EXPECT_FALSE(Action("AutoConvertItem")->isChecked());
  EXPECT_FALSE(Action("KeepSettingsItem")->isChecked());
  const QString photo = files_.Picture("photo.png");
  form_.OpenCommandLine({photo});
  WaitIdle(form_);
  const LevelImage opened = *form_.workspace().converted();

  // Off: a changed setting waits for the button.
  const auto levels = Child<QWidget>(form_, "RgGensyoku2")->findChildren<QRadioButton*>();
  // Guards the index: the next click relies on item 2 being the dithering one.
  ASSERT_EQ(levels.value(2)->text(), "ディザリング");
  levels[2]->click();
  WaitIdle(form_);
  EXPECT_EQ(*form_.workspace().converted(), opened);

  // Turning the option on converts with the setting still waiting from above; the button is not
  // pressed.
  Action("AutoConvertItem")->trigger();
  Action("KeepSettingsItem")->trigger();
  WaitIdle(form_);
  ConversionSettings dither;
  dither.levelMethod = LevelMethod::Dither;
  const LevelImage dithered = ConvertedWith(photo.toStdString(), dither);
  // If both methods gave the same picture, the checks around this one would prove nothing.
  ASSERT_NE(dithered, opened);
  EXPECT_EQ(*form_.workspace().converted(), dithered);
  // The group 画質 converts at once too.
  Child<QCheckBox>(form_, "invert")->click();
  WaitIdle(form_);
  EXPECT_TRUE(form_.ReadSettings().tone.invert);
  EXPECT_NE(*form_.workspace().converted(), dithered);
  // Back off, so the settings equal dither again for the last check.
  Child<QCheckBox>(form_, "invert")->click();
  WaitIdle(form_);

  // Both choices outlive the window; the kept settings survive the next open.
  TestForm later;
  EXPECT_TRUE(Child<QAction>(later, "AutoConvertItem")->isChecked());
  EXPECT_TRUE(Child<QAction>(later, "KeepSettingsItem")->isChecked());
  // An open that reset the settings would bring back the defaults, which differ from dither.
  form_.OpenCommandLine({photo});
  WaitIdle(form_);
  EXPECT_EQ(form_.ReadSettings(), dither);
}

}  // namespace
}  // namespace zektrel
