/*
 * Builds a report line whole and hands it to the stream in one insertion, its parts made printable
 * first.
 */
#include "cli/report.h"

namespace zektrel {

void Report(std::ostream& err, std::initializer_list<std::string_view> parts) {
  std::string line = "zkt";
  for (const std::string_view part : parts) {
    line += ": ";
    line += CaretNotation(part);
  }
  line += '\n';
  err << line;
}

std::string CaretNotation(std::string_view text, std::string_view kept) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7F) && kept.find(c) == std::string_view::npos) {
      shown += '^';
      // Flipping this bit gives the printable partner: 0x1B becomes 0x5B, "[", and 0x7F becomes
      // 0x3F, "?".
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace zektrel
