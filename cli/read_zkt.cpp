#include "cli/read_zkt.h"

#include "datafile/text.h"

namespace zektrel {

std::optional<ZektrelContents> ReadZktOrReport(const std::string& path, std::ostream& err) {
  try {
    return ReadZektrel(path);
  } catch (const ZektrelOpenError&) {
    err << "zkt: " << path << ": cannot be read\n";
  } catch (const ZektrelFormatError&) {
    err << "zkt: " << path << ": not a .zkt file\n";
  }
  return std::nullopt;
}

std::string PrintableText(const std::string& cp932) {
  std::string lines = WithLineBreaks(Cp932ToUtf8(cp932), "\n");
  if (!lines.empty() && !lines.ends_with('\n')) {
    lines += '\n';
  }
  return lines;
}

}  // namespace zektrel
