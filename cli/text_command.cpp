/*
 * Prints, replaces or removes the text of one .zkt file. Run reads the file first whatever was
 * asked, then either prints its text or writes the file again from the image just read and the new
 * text. Each failure is reported on console.err and gives status 1.
 */
#include "cli/text_command.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/append_text.h"
#include "cli/messages.h"
#include "cli/option_values.h"
#include "cli/read_zkt.h"
#include "cli/report.h"

namespace zektrel {

CLI::App* TextCommand::Define(CLI::App& app) {
  CLI::App* text = app.add_subcommand(
      "text", "Print the appended text of a .zkt file as UTF-8, or replace or remove it");
  text->add_option("FILE", options_.file, ".zkt file")->required()->type_name("FILE.zkt");
  CLI::Option* set =
      text->add_option("--set", options_.setFrom,
                       "Replace the text with the UTF-8 text of FILE (\"-\" for standard input)")
          ->type_name("FILE");
  // With --set excluded, Run can take an unset setFrom together with clear as a removal.
  text->add_flag("--clear", options_.clear, "Remove the text")->excludes(set);
  text->add_option("--substitute", options_.substitute, kSubstituteHelp)
      ->check(OneShiftJisCharacter())
      ->type_name("CHAR")
      ->needs(set);
  return text;
}

int TextCommand::Run(Console& console) {
  const TextOptions& options = options_;
  const std::optional<ZektrelContents> contents = ReadZktOrReport(options.file, console.err);
  if (!contents) {
    return 1;
  }
  if (!options.setFrom && !options.clear) {
    // Control characters are shown in caret notation only on a terminal; a pipe or file gets them
    // as they are.
    console.out << PrintableText(contents->text, console.outIsTerminal);
    return 0;
  }

  // Written again, the image would be 128 x 88 whatever its header said: refused rather than
  // changed behind the user's back.
  if (contents->rowBytes != kZektrelRowBytes || contents->rows != LevelImage::kHeight) {
    // A byte holds four pixels, so a header with 16 bytes a row is reported as 64 wide.
    Report(console.err, {options.file, NotRewritten(contents->rowBytes * 4, contents->rows)});
    return 1;
  }
  // Stays unset for --clear, the one other way to get this far.
  std::optional<std::string> text;
  if (options.setFrom) {
    // Read before anything is written: if the new text cannot be used, Run returns with the .zkt
    // file untouched.
    std::optional<AppendText> read =
        ReadAppendTextOrReport(*options.setFrom, console.err, true, options.substitute);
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
