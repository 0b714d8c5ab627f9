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

std::string PrintableText(const std::string& cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  std::string lines;
  lines.reserve(utf8.size() + 1);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      lines += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
        ++i;
      }
    } else {
      lines += utf8[i];
    }
  }
  if (!lines.empty() && !lines.ends_with('\n')) {
    lines += '\n';
  }
  return lines;
}

}  // namespace zektrel
