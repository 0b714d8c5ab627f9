#include "source/fault_words.h"

namespace zektrel {

std::string WindowWords(const FaultWords& words, std::string_view detail) {
  std::string text(words.window);
  const std::size_t slot = text.find("{}");
  if (slot == std::string::npos) return text;
  if (!detail.empty()) return text.replace(slot, 2, detail);
  // " ({})" goes with the detail it holds.
  const bool bracketed =
      slot >= 2 && text.compare(slot - 2, 2, " (") == 0 && text.compare(slot + 2, 1, ")") == 0;
  return bracketed ? text.erase(slot - 2, 5) : text.erase(slot, 2);
}

namespace {

bool Matches(std::string_view pattern, std::string_view text) {
  bool anchored = true;  // the fixed part must come first: no "{…}" before it
  for (;;) {
    const std::size_t open = pattern.find('{');
    const std::string_view fixed = pattern.substr(0, open);
    if (open == std::string_view::npos) {
      // The last fixed part ends the text.
      return anchored ? text == fixed : text.ends_with(fixed);
    }
    const std::size_t at =
        anchored ? (text.starts_with(fixed) ? 0 : std::string_view::npos) : text.find(fixed);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + fixed.size());
    const std::size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) return false;
    pattern.remove_prefix(close + 1);
    // What varies is never nothing.
    if (text.empty()) return false;
    anchored = false;
  }
}

}  // namespace

bool ZktWordsMatch(const FaultWords& words, std::string_view text) {
  // Alternatives are written " | " apart.
  constexpr std::string_view kOr = " | ";
  for (std::string_view patterns = words.zkt;;) {
    const std::size_t next = patterns.find(kOr);
    if (Matches(patterns.substr(0, next), text)) return true;
    if (next == std::string_view::npos) return false;
    patterns.remove_prefix(next + kOr.size());
  }
}

}  // namespace zektrel
