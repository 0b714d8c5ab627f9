/*
 * Defines the options and file argument in one place and answers help and version through a
 * temporary QCoreApplication, which needs no display. AnswerHelpAndVersion has to run before the
 * window's application object is made, since Qt allows one at a time; the temporary one is gone
 * when the function returns.
 */
#include "ui/command_line.h"

#include <QCoreApplication>

namespace zektrel {

QList<QCommandLineOption> DefineCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QString::fromUtf8(kWindowDescription));
  QList<QCommandLineOption> options = {parser.addHelpOption(), parser.addVersionOption()};
  parser.addPositionalArgument(QString::fromUtf8(kWindowFiles.name),
                               QString::fromUtf8(kWindowFiles.description),
                               QString::fromUtf8(kWindowFiles.syntax));
  return options;
}

void AnswerHelpAndVersion(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("zektrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZEKTREL_VERSION));
  const QCoreApplication core(argc, argv);
  QCommandLineParser parser;
  DefineCommandLine(parser);
  // Options of Qt's window system (-platform, -style) are unknown here; the window's parse
  // takes them.
  parser.parse(QCoreApplication::arguments());
  // Both calls end the process, so help wins when both options are given.
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp();
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

}  // namespace zektrel
