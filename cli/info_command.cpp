/*
 * Prints a summary of each readable file to the results stream, while an unreadable one is
 * reported on the error stream, makes the status 1 and does not stop the rest.
 */
#include "cli/info_command.h"

#include <ostream>

#include "cli/read_zkt.h"
#include "cli/report.h"

namespace zektrel {

int RunInfo(const InfoOptions& options, Console& console) {
  int status = 0;
  bool first = true;
  for (const std::string& file : options.files) {
    const std::optional<ZektrelContents> contents = ReadZktOrReport(file, console.err);
    if (!contents) {
      status = 1;
      continue;
    }
    // Separates files that were printed, so a failed one leaves no blank line.
    if (!first) {
      console.out << '\n';
    }
    first = false;
    // A byte counts as four pixels: 32 bytes give 128.
    console.out << "file:   " << CaretNotation(file) << '\n'
                << "header: " << contents->rowBytes << " bytes x " << contents->rows << " rows ("
                << contents->rowBytes * 4 << " x " << contents->rows << " pixels)\n";
    if (!contents->textPresent) {
      console.out << "text:   none\n";
    } else {
      console.out << "text:   " << contents->text.size() << " bytes\n"
                  << PrintableText(contents->text, true);
    }
  }
  return status;
}

}  // namespace zektrel
