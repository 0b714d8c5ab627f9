// 設定 → 名前を付けて保存 / 読み込み in the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "engine/convert.h"
#include "presets/preset_store.h"
#include "source/source_picture.h"
#include "tests/ui/test_form.h"

namespace zektrel {
namespace {

// Looks only among the radio buttons inside the named group and needs an exact caption match. A
// missing caption is recorded as a failure without ending the test, and the caller gets null.
QRadioButton* Item(const QObject& form, const char* group, const QString& caption) {
  for (QRadioButton* item : Child<QGroupBox>(form, group)->findChildren<QRadioButton*>()) {
    if (item->text() == caption) return item;
  }
  ADD_FAILURE() << "no item " << caption.toStdString();
  return nullptr;
}

// The presets go to a configuration folder of the test's own.
class PresetMenuTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so config_ already has its path. form_ also exists
  // by then, before the variable is set.
  PresetMenuTest() { setenv("XDG_CONFIG_HOME", config_.path().toUtf8().constData(), 1); }
  ~PresetMenuTest() override { unsetenv("XDG_CONFIG_HOME"); }

  // Waits for the window to go idle, so checks after the call see the finished result.
  void Trigger(const char* item) {
    form_.findChild<QAction*>(QString::fromLatin1(item))->trigger();
    WaitIdle(form_);
  }
  // The preset dialog answered with `name`, after a look at what it offers.
  void Answer(const QString& name, bool typed, const QStringList& offered) {
    // Runs only when a later Trigger opens the dialog, after Answer has returned, hence the
    // capture by copy. It must therefore be set before the Trigger it serves.
    form_.answer = [=](QDialog& dialog) {
      auto* input = qobject_cast<QInputDialog*>(&dialog);
      // EXPECT with a plain return, since ASSERT returns no value and this lambda must return an
      // int.
      EXPECT_NE(input, nullptr);
      if (!input) return int{QDialog::Rejected};
      EXPECT_EQ(input->isComboBoxEditable(), typed);
      EXPECT_EQ(input->comboBoxItems(), offered);
      input->setTextValue(name);
      return int{QDialog::Accepted};
    };
  }

  QTemporaryDir config_;
  TestForm form_;
  Fixtures files_;
};

TEST_F(PresetMenuTest, ALookSavedFromTheMenuComesBackWithItsControls) {
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  Item(form_, "RgGensyoku2", QStringLiteral("Bayer 8×8"))->click();
  Child<QCheckBox>(form_, "CbFit")->click();
  auto* pad = Child<QComboBox>(form_, "CbPad");
  QTest::keyClick(pad, Qt::Key_Down);  // 黒
  WaitIdle(form_);
  // Saving lets the name be typed, and the list is empty because the test's folder holds no preset
  // yet.
  Answer(QStringLiteral("夜"), true, {});
  Trigger("SavePresetItem");
  // Reads the store directly, so the saved values are checked apart from the window's controls.
  const std::optional<Preset> saved = LoadPreset("夜");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->settings.levelMethod, LevelMethod::Bayer8);
  EXPECT_TRUE(saved->framing.fit);
  EXPECT_EQ(saved->framing.pad, 0);

  // Back to the defaults by hand, then the preset again.
  Item(form_, "RgGensyoku2", QStringLiteral("均等"))->click();
  Child<QCheckBox>(form_, "CbFit")->click();
  QTest::keyClick(pad, Qt::Key_Up);  // 白
  WaitIdle(form_);
  // Without this, the checks after loading could pass on framing left over from before the save.
  ASSERT_FALSE(form_.workspace().framing().fit);
  // Loading offers a fixed list, now holding just the one saved name.
  Answer(QStringLiteral("夜"), false, {QStringLiteral("夜")});
  Trigger("LoadPresetItem");
  EXPECT_TRUE(Item(form_, "RgGensyoku2", QStringLiteral("Bayer 8×8"))->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(form_, "CbFit")->isChecked());
  EXPECT_EQ(pad->currentText(), QStringLiteral("黒"));
  EXPECT_TRUE(form_.workspace().framing().fit);
  EXPECT_EQ(form_.workspace().framing().pad, 0);
  ASSERT_TRUE(form_.workspace().converted());
  // Converts the same picture outside the window with the saved framing and settings; equality
  // shows that loading updated the result as well as the controls.
  SourcePicture picture = LoadSource(files_.StdPath("photo.png"));
  LevelImage expected;
  DitherGenerator dither;
  ConvertFramedImage(picture.Pixels().view, saved->framing, saved->settings, expected, dither);
  EXPECT_EQ(*form_.workspace().converted(), expected);
}

TEST_F(PresetMenuTest, CtrlZUndoesAChoiceAndAGroupResetsFromItsOwnMenu) {
  form_.show();
  // The key shortcuts below need the form to be the active window.
  QApplication::setActiveWindow(&form_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.OpenCommandLine({files_.Picture("photo.png")});
  WaitIdle(form_);
  Item(form_, "RgGensyoku2", QStringLiteral("Atkinson"))->click();
  Item(form_, "RgGensyoku1", QStringLiteral("RGB"))->click();
  // One step back reverts only the later choice: RGB returns to 輝度 while Atkinson stays.
  QTest::keyClick(&form_, Qt::Key_Z, Qt::ControlModifier);
  WaitIdle(form_);
  EXPECT_TRUE(Item(form_, "RgGensyoku1", QStringLiteral("輝度"))->isChecked());
  EXPECT_TRUE(Item(form_, "RgGensyoku2", QStringLiteral("Atkinson"))->isChecked());
  QTest::keyClick(&form_, Qt::Key_Y, Qt::ControlModifier);
  WaitIdle(form_);
  EXPECT_TRUE(Item(form_, "RgGensyoku1", QStringLiteral("RGB"))->isChecked());

  // The group's context menu resets that group alone.
  auto* levels = Child<QGroupBox>(form_, "RgGensyoku2");
  ASSERT_EQ(levels->contextMenuPolicy(), Qt::ActionsContextMenu);
  // Exactly one action, so front() below is the reset itself.
  ASSERT_EQ(levels->actions().size(), 1);
  EXPECT_EQ(levels->actions().front()->text(), QStringLiteral("原色方法2を初期値に戻す"));
  levels->actions().front()->trigger();
  WaitIdle(form_);
  EXPECT_TRUE(Item(form_, "RgGensyoku2", QStringLiteral("均等"))->isChecked());
  // RGB, brought back by the redo, must survive the other group's reset.
  EXPECT_TRUE(Item(form_, "RgGensyoku1", QStringLiteral("RGB"))->isChecked());
}

}  // namespace
}  // namespace zektrel
