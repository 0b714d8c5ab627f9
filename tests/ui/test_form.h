#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/MainUnit.h"

// A failing check on QStrings shows their text, not their bytes. Found by argument-dependent
// lookup, so it lives beside QString.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace zektrel {

// The real main window, with the user's answers to its dialogs given by the test. Message
// boxes are recorded and closed; any other dialog the test did not answer fails it.
class TestForm : public TMainForm {
 public:
  std::function<int(QDialog&)> answer;           // file dialogs and the text editor
  std::function<void(QMessageBox&)> seeMessage;  // a closer look at each message box
  std::vector<QString> messages;

 protected:
  int ExecDialog(QDialog& dialog) override;
};

// Named files in a folder of their own, removed after the test.
class Fixtures {
 public:
  QString Path(const QString& name) const { return folder_.filePath(name); }
  std::string StdPath(const QString& name) const { return Path(name).toStdString(); }

  // A 176 x 121 colour picture (16 : 11 at 1.375 times the preview) with gradients and
  // mid-tones, so every setting changes the result; saved in the format of `name`'s extension.
  QString Picture(const QString& name) const;
  QString Text(const QString& name) const;

 private:
  QTemporaryDir folder_;
};

// The window's child of the given name; fails the test when there is none.
template <typename T>
T* Child(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) ADD_FAILURE() << "no control " << name;
  return child;
}

// What a first conversion of the picture at `path` gives, straight from the engine.
LevelImage ConvertedWith(const std::string& path, const ConversionSettings& settings);

// Runs what the window posted to itself (a drop's hand-over, a close request).
void RunPosted();

// Lets the event loop run until the window's background work is done and its results shown.
void WaitIdle(const TMainForm& form);

}  // namespace zektrel
