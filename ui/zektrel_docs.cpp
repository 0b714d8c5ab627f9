// Writes the window program's manual page from the command line it parses, and its desktop entry
// from a template, opening every source format:
//   zektrel_docs OUTPUT
//   zektrel_docs desktop TEMPLATE OUTPUT
#include <QCommandLineParser>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "packaging/doc_file.h"
#include "packaging/man_page.h"
#include "source/source_formats.h"
#include "ui/command_line.h"

namespace zektrel {
namespace {

// Builds the manual's content from the same DefineCommandLine that RunProgram parses with, so an
// option added there appears in the manual without a change here. Only the prose and the
// --help-all entry are written by hand.
ProgramDoc DescribeZektrel() {
  QCommandLineParser parser;
  const QList<QCommandLineOption> options = DefineCommandLine(parser);
  ProgramDoc doc;
  doc.name = "zektrel";
  doc.version = ZEKTREL_VERSION;
  doc.summary = "prepare pictures for the P/ECE handheld (window program)";
  doc.description = {
      kWindowDescription,
      "zektrel opens a window with a Japanese interface. A " + SourceNameList(", ", " or ") +
          " picture, opened from the menu, dropped on the window or named on the command line, "
          "is converted at once and shown at natural and double size; the crop, the gray "
          "method, the levels and the brightness can then be chosen and the result saved as a "
          ".zkt file, optionally with a text. A .zkt file opens too, to look at its image and "
          "change its text.",
      "--help and --version answer without a display. The window also takes Qt's own options, "
      "such as -platform and -style."};
  for (const QCommandLineOption& option : options) {
    OptionDoc entry;
    for (const QString& name : option.names()) {
      // One-letter names get one dash and longer ones two: "h" becomes "-h" and "help" becomes
      // "--help".
      entry.names.push_back((name.size() == 1 ? "-" : "--") + name.toStdString());
    }
    // Empty for an option that takes no value.
    entry.value = option.valueName().toStdString();
    entry.description = option.description().toStdString();
    doc.program.options.push_back(entry);
    if (option.names().contains(QStringLiteral("help"))) {
      // Qt adds this one with --help; it lists Qt's own options too and, being Qt's, is
      // answered by the window's parse.
      OptionDoc helpAll;
      helpAll.names = {"--help-all"};
      helpAll.description = "Displays help including Qt specific options (needs a display).";
      doc.program.options.push_back(helpAll);
    }
  }
  OptionDoc files;
  files.value = kWindowFiles.name;
  files.description = kWindowFiles.description;
  files.repeated = true;
  doc.program.positionals.push_back(files);
  doc.sections = {{"FILES",
                   {"Pictures (" + SourceExtensionList("", ", ", ", ") +
                    ") are read; the image is saved as a .zkt file beside the picture unless "
                    "another place is chosen, and an existing file is replaced only once the new "
                    "one is completely written."}},
                  {"SEE ALSO", {"zkt(1)"}}};
  return doc;
}

// The template with @SOURCE_MIME_TYPES@ replaced by every source format's type, each with its
// ";".
void WriteDesktopEntry(const std::string& entry, std::ostream& out) {
  std::string types;
  // Each type brings its own ";", the last one included: a/b and c/d give "a/b;c/d;".
  for (const SourceFormat& format : kSourceFormats) types += std::string(format.mimeType) + ";";
  const std::string marker = "@SOURCE_MIME_TYPES@";
  std::string written = entry;
  // Replaces the first marker only; a template without one is written out unchanged.
  if (const std::size_t at = written.find(marker); at != std::string::npos) {
    written.replace(at, marker.size(), types);
  }
  out << written;
}

}  // namespace
}  // namespace zektrel

// Returns 2 for wrong usage, 1 for a template that cannot be read, and otherwise what WriteDocFile
// returns.
int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when it exists. "desktop" as the sole
  // argument is therefore taken as the name of the manual's output file.
  if (argc == 4 && std::string(argv[1]) == "desktop") {
    // Binary mode keeps the template's line ends as they are.
    std::ifstream in(argv[2], std::ios::binary);
    const std::string entry{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The iterators read the stream's buffer directly and do not set the stream's end-of-file
    // state, so this test still tells whether the file opened. An empty template passes it.
    if (!in) {
      std::cerr << "zektrel_docs: cannot read " << argv[2] << "\n";
      return 1;
    }
    // The template is wholly in memory before the output path is handed over, and the lambda may
    // refer to `entry` because it lives until this call returns.
    return zektrel::WriteDocFile(
        argv[3], [&](std::ostream& out) { zektrel::WriteDesktopEntry(entry, out); });
  }
  if (argc != 2) {
    std::cerr << "usage: zektrel_docs OUTPUT | zektrel_docs desktop TEMPLATE OUTPUT\n";
    return 2;
  }
  // The description is built inside the callback, when WriteDocFile asks for the content.
  return zektrel::WriteDocFile(
      argv[1], [](std::ostream& out) { zektrel::WriteManPage(out, zektrel::DescribeZektrel()); });
}
