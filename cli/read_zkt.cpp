/*
 * Reads a .zkt file with its failures turned into error lines, and prepares its text for printing.
 * Damage found after a successful read ends like a failed read, so a caller only tests whether
 * contents came back.
 */
#include "cli/read_zkt.h"

#include "cli/report.h"
#include "datafile/text.h"

namespace zektrel {

std::optional<ZektrelContents> ReadZktOrReport(const std::string& path, std::ostream& err) {
  try {
    ZektrelContents contents = ReadZektrel(path);
    if (const std::optional<std::string> damage = ZektrelDamage(contents)) {
      Report(err, {path, *damage});
      return std::nullopt;
    }
    return contents;
  } catch (const ZektrelOpenError& error) {
    Report(err, {path, error.what()});
  } catch (const ZektrelFormatError& error) {
    Report(err, {path, error.reason()});
  }
  return std::nullopt;
}

std::string PrintableText(const std::string& cp932, bool showControls) {
  // Line breaks are made LF first: caret notation keeps only LF and tab, and would show a
  // remaining CR as ^M.
  const std::string utf8 = WithLineBreaks(Cp932ToUtf8(cp932), "\n");
  // Code page 932 has no character among the C1 controls, so those caret notation shows are all.
  std::string lines = showControls ? CaretNotation(utf8, "\n\t") : utf8;
  if (!lines.empty() && !lines.ends_with('\n')) {
    lines += '\n';
  }
  return lines;
}

}  // namespace zektrel
