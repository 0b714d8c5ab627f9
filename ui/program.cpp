#include "ui/program.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <exception>

#include "ui/MainUnit.h"
#include "ui/command_line.h"
#include "ui/design.h"
#include "ui/plain_message.h"

namespace zektrel {

namespace {

void ReportFailure(const QString& text) {
  QMessageBox box(QApplication::activeWindow());
  PreparePlainMessage(box, text);
  box.exec();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ReportFailure(QString::fromStdString(failure.what()));
  } catch (...) {
    ReportFailure(QStringLiteral("予期しないエラーが発生しました"));
  }
  return false;
}

void SetUpApplication(QApplication& app) {
  // The title holds a "/", so it cannot name the application's folders and temporary files.
  app.setApplicationName(QStringLiteral("zektrel"));
  app.setApplicationDisplayName(kAppTitle);
  app.setApplicationVersion(QStringLiteral(ZEKTREL_VERSION));
  app.setDesktopFileName(QStringLiteral("io.github.zektrel.Zektrel"));
  app.setWindowIcon(QIcon(QStringLiteral(":/zektrel/zektrel.png")));
  app.setFont(UiFont());
}

int RunProgram(int argc, char** argv) {
  AnswerHelpAndVersion(argc, argv);
  TApplication app(argc, argv);
  SetUpApplication(app);

  QCommandLineParser parser;
  DefineCommandLine(parser);
  parser.process(app);

  TMainForm form;
  form.show();
  form.OpenCommandLine(parser.positionalArguments());
  return app.exec();
}

}  // namespace zektrel
