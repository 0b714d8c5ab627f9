#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace zektrel {

// The largest --scale of a preview or an export.
inline constexpr int kMaxScale = 32;

// The rows' names, as an option's type: "a|b|c".
template <class Rows>
std::string Names(const Rows& rows) {
  std::string names;
  for (const auto& row : rows) names += (names.empty() ? "" : "|") + std::string(row.label.name);
  return names;
}

// The row of that name in any letter case, or none.
template <class Row, std::size_t N>
const Row* RowNamed(const Row (&rows)[N], const std::string& value) {
  const std::string lower = CLI::detail::to_lower(value);
  const Row* found = std::ranges::find(rows, lower, [](const Row& row) { return row.label.name; });
  return found == std::end(rows) ? nullptr : found;
}

// Decimal digits alone, at least one: no sign, base prefix or exponent.
bool AllDigits(const std::string& text);

// A whole number from lo to hi, written in decimal digits alone: "050" is 50, and "0x10", "-1"
// or "1e1" a mistake, worded like every other number's. Leading zeros go before CLI11 reads the
// number, which would take them for octal.
CLI::Validator WholeNumber(std::int64_t lo, std::int64_t hi);

// One character that Shift-JIS holds, to stand for those it cannot (--substitute).
CLI::Validator OneShiftJisCharacter();

// A number of bytes, with K, M or G (1024, 1024², 1024³) after it, more than 0.
CLI::Validator MemorySize();

// A whole number written in decimal digits alone, lo to hi.
std::optional<int> DecimalIn(const std::string& text, int lo, int hi);

}  // namespace zektrel
