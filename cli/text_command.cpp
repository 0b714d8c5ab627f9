/*
 * Prints, replaces or removes the text of one .zkt file. The file is read first in all three
 * cases. A change writes it again from the image just read.
 */
#include "cli/text_command.h"

#include <ostream>

#include "cli/append_text.h"
#include "cli/read_zkt.h"
#include "cli/report.h"

namespace zektrel {

int RunText(const TextOptions& options, Console& console) {
  const std::optional<ZektrelContents> contents = ReadZktOrReport(options.file, console.err);
  if (!contents) {
    return 1;
  }
  if (!options.setFrom && !options.clear) {
    console.out << PrintableText(contents->text, console.outIsTerminal);
    return 0;
  }

  // Stays empty for --clear and also when the text file holds nothing after trimming, so both
  // write the image without a text.
  std::optional<std::string> text;
  if (options.setFrom) {
    std::optional<AppendText> read = ReadAppendTextOrReport(*options.setFrom, console.err, true);
    if (!read) return 1;
    text = std::move(read->text);
  }
  try {
    WriteZektrel(options.file, contents->image, text);
  } catch (const ZektrelWriteError& error) {
    Report(console.err, {options.file, error.reason()});
    return 1;
  }
  return 0;
}

}  // namespace zektrel
