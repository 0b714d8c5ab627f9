#include "cli/text_command.h"

#include <ostream>

#include "cli/append_text.h"
#include "cli/read_zkt.h"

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

  std::optional<std::string> text;
  if (options.setFrom) {
    try {
      text = ReadAppendText(*options.setFrom);
    } catch (const AppendTextError& error) {
      console.err << "zkt: " << *options.setFrom << ": " << error.what() << '\n';
      return 1;
    }
    if (const auto warning = text ? CutWarning(*text) : std::nullopt) {
      console.err << "zkt: " << *options.setFrom << ": warning: " << *warning << '\n';
    }
  }
  try {
    WriteZektrel(options.file, contents->image, text);
  } catch (const ZektrelWriteError& error) {
    console.err << "zkt: " << options.file << ": cannot write the output ("
                << error.code().message() << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace zektrel
