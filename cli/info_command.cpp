/*
 * Prints the header and text of each .zkt file in turn; an unreadable one is reported on the error
 * stream and makes the status 1 without stopping the rest.
 */
#include "cli/info_command.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/read_zkt.h"
#include "cli/report.h"

namespace zektrel {

CLI::App* InfoCommand::Define(CLI::App& app) {
  CLI::App* info =
      app.add_subcommand("info", "Show the header and the appended text of .zkt files");
  info->add_option("FILE", options_.files, ".zkt files")->required()->type_name("FILE.zkt");
  return info;
}

int InfoCommand::Run(Console& console) {
  const InfoOptions& options = options_;
  int status = 0;
  bool first = true;
  for (const std::string& file : options.files) {
    const std::optional<ZektrelContents> contents = ReadZktOrReport(file, console.err);
    if (!contents) {
      status = 1;
      continue;
    }
    // The blank line goes between printed files only, so a failed first file leaves none at the
    // top.
    if (!first) {
      console.out << '\n';
    }
    first = false;
    console.out << "file:   " << CaretNotation(file) << '\n'
                << "header: " << contents->rowBytes << " bytes × " << contents->rows << " rows ("
                << contents->rowBytes * 4 << " × " << contents->rows << " pixels)\n";
    // A text that is present but empty is shown as 0 bytes, not as none.
    if (!contents->textPresent) {
      console.out << "text:   none\n";
    } else {
      console.out << "text:   " << contents->text.size()
                  << (contents->text.size() == 1 ? " byte\n" : " bytes\n")
                  << PrintableText(contents->text, true);
    }
  }
  return status;
}

}  // namespace zektrel
