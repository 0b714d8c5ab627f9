#include "cli/option_values.h"

#include "cli/messages.h"

namespace zektrel {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

CLI::Validator Decimal() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (!AllDigits(value)) return NotDecimal(value);
        value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        return "";
      },
      "");
}

std::optional<int> DecimalIn(const std::string& text, int lo, int hi) {
  if (text.size() > 9 || !AllDigits(text)) return std::nullopt;
  const int value = std::stoi(text);
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace zektrel
