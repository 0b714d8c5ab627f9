#pragma once

#include <QCommandLineParser>

namespace zektrel {

// The window program's command line: its options (--help, --version) and the files it opens.
// RunProgram parses with it; zektrel_docs writes the manual page from it.
struct WindowArgument {
  const char* name;
  const char* description;
  const char* syntax;
};
inline constexpr char kWindowDescription[] =
    "Turns a picture into a 128 x 88 four-level image for the P/ECE.";
inline constexpr WindowArgument kWindowFiles{"file", "A picture or Zektrel file to open.",
                                             "[file...]"};

// Sets up `parser`; returns the options it added, in order, for the manual page.
QList<QCommandLineOption> DefineCommandLine(QCommandLineParser& parser);

// Answers --help and --version (and ends the program) before any window system is opened, so
// that both work with no display; every other argument is left for the window's own parse.
void AnswerHelpAndVersion(int argc, char** argv);

}  // namespace zektrel
