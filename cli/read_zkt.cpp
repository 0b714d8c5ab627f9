#include "cli/read_zkt.h"

#include "datafile/text.h"

namespace zektrel {

std::optional<ZektrelContents> ReadZktOrReport(const std::string& path, std::ostream& err) {
  try {
    return ReadZektrel(path);
  } catch (const ZektrelOpenError&) {
    err << "zkt: " << path << ": " << kZektrelUnreadableReason << '\n';
  } catch (const ZektrelFormatError&) {
    err << "zkt: " << path << ": " << kZektrelFormatReason << '\n';
  }
  return std::nullopt;
}

std::string PrintableText(const std::string& cp932, bool showControls) {
  const std::string utf8 = WithLineBreaks(Cp932ToUtf8(cp932), "\n");
  std::string lines;
  lines.reserve(utf8.size() + 1);
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (showControls && ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F)) {
      // Caret notation, as cat -v shows them: ESC is ^[, DEL is ^?. Code page 932 has no
      // character among the C1 controls, so these are all.
      lines += '^';
      lines += static_cast<char>(byte ^ 0x40);
    } else {
      lines += c;
    }
  }
  if (!lines.empty() && !lines.ends_with('\n')) {
    lines += '\n';
  }
  return lines;
}

}  // namespace zektrel
