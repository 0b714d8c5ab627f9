/*
 * Starts the window program, sets up what its dialogs share, and turns exceptions that escape an
 * event handler into a message box. RunProgram keeps a fixed order: help and version are answered
 * first, then the application is built and named, then the command line is parsed, and last the
 * form is shown and given its files.
 */
#include "ui/program.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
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
    // Event handlers run inside this call, so an exception from one is caught here before it can
    // unwind through the event loop.
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ReportFailure(QString::fromStdString(failure.what()));
  } catch (...) {
    ReportFailure(QStringLiteral("予期しないエラーが発生しました"));
  }
  // Reached after a reported failure: the event counts as not handled and the loop goes on.
  return false;
}

void SetUpApplication(QApplication& app) {
  // The title holds a "/", so it cannot name the application's folders and temporary files.
  app.setApplicationName(QStringLiteral("zektrel"));
  app.setOrganizationName(QStringLiteral("zektrel"));  // where the remembered choices are kept
  app.setApplicationDisplayName(kAppTitle);
  app.setApplicationVersion(QStringLiteral(ZEKTREL_VERSION));
  app.setDesktopFileName(QStringLiteral("io.github.zektrel.Zektrel"));
  app.setWindowIcon(QIcon(QStringLiteral(":/zektrel/zektrel.png")));
  app.setFont(UiFont());
  // The interface is Japanese, so Qt's own dialogs, buttons, dates and sizes are Japanese too.
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  // Owned by the application, since an installed translator must stay alive while texts are looked
  // up.
  auto* translator = new QTranslator(&app);
  if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

int RunProgram(int argc, char** argv) {
  // Comes before the application object, whose construction needs a display.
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
