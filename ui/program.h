#pragma once

#include <QApplication>

namespace zektrel {

// The application with its generic error report: a failure that no command caught ends in a
// plain message instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Name, title and font shared by the window and every dialog it opens.
void SetUpApplication(QApplication& app);

// Program start: the main window, a file named on the command line opened as if dropped, and
// the event loop until the window closes.
int RunProgram(int argc, char** argv);

}  // namespace zektrel
