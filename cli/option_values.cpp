/*
 * Checks option values and turns digit strings into numbers. A validator made here answers with an
 * empty string to accept a value and with a message to refuse it. WholeNumber and MemorySize also
 * rewrite the accepted value in place, so whatever converts it next sees plain decimal digits.
 * DigitsValue does not check its characters, so AllDigits has to come first.
 */
#include "cli/option_values.h"

#include <cctype>
#include <cstdint>

#include "cli/messages.h"
#include "datafile/text.h"

namespace zektrel {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

namespace {

// The value of decimal digits, or none past `max`.
std::optional<std::uint64_t> DigitsValue(const std::string& digits, std::uint64_t max) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = 10 * value + static_cast<std::uint64_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

}  // namespace

CLI::Validator WholeNumber(std::int64_t lo, std::int64_t hi) {
  return CLI::Validator(
      [lo, hi](std::string& value) -> std::string {
        // hi must not be negative: cast to unsigned it would become a huge limit.
        const std::optional<std::uint64_t> number =
            AllDigits(value) ? DigitsValue(value, static_cast<std::uint64_t>(hi)) : std::nullopt;
        if (!number || static_cast<std::int64_t>(*number) < lo) {
          return NotInRange(value, true, std::to_string(lo), std::to_string(hi));
        }
        value = std::to_string(*number);
        return "";
      },
      "");
}

CLI::Validator OneShiftJisCharacter() {
  return CLI::Validator(
      [](std::string& value) { return IsOneCp932Character(value) ? "" : NotASubstitute(value); },
      "");
}

CLI::Validator MemorySize() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        std::string digits = value;
        int shift = 0;
        if (!digits.empty()) {
          const std::string units = "KMG";
          // The position gives the power of 1024: K is 0, M is 1, G is 2. "2M" leaves the digits
          // "2" and a shift of 20, so it becomes "2097152".
          const std::size_t unit = units.find(static_cast<char>(std::toupper(digits.back())));
          if (unit != std::string::npos) {
            shift = 10 * static_cast<int>(unit + 1);
            digits.pop_back();
          }
        }
        constexpr std::uint64_t kMax = std::uint64_t{1} << 62;
        // The limit is shifted down, not the number up, so the product stays within kMax: with G
        // the digits may reach 2^32.
        const std::optional<std::uint64_t> number =
            AllDigits(digits) ? DigitsValue(digits, kMax >> shift) : std::nullopt;
        if (!number || *number == 0) return NotAMemorySize(value);
        value = std::to_string(*number << shift);
        return "";
      },
      "");
}

std::optional<int> DecimalIn(const std::string& text, int lo, int hi) {
  // Nine digits always fit an int, so stoi cannot throw. Leading zeros count too: "0000000001"
  // gives none.
  if (text.size() > 9 || !AllDigits(text)) return std::nullopt;
  const int value = std::stoi(text);
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace zektrel
