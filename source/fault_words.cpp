/*
 * Puts a reason's detail in the first "{}" of a window text, or takes the slot out.
 */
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
  // Without detail "a ({})" becomes "a", five characters gone.
  return bracketed ? text.erase(slot - 2, 5) : text.erase(slot, 2);
}

}  // namespace zektrel
