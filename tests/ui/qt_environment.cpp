// One QApplication for the whole test program, set up as the program sets up its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "ui/program.h"

namespace zektrel {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // What the window remembers goes to a folder of this test program's own, never to the
    // user's settings nor to those of a test running beside it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    app_ = std::make_unique<QApplication>(argc_, argv_);
    SetUpApplication(*app_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[9] = "ui_tests";
  char* argv_[2] = {name_, nullptr};
  QTemporaryDir settings_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace zektrel
