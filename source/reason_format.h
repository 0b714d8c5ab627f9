#pragma once

// Numbers as the reasons for a refused picture write them.
#include <cstdint>
#include <string>

namespace zektrel {

// 65535 as "65,535".
inline std::string Grouped(std::int64_t value) {
  std::string text = std::to_string(value < 0 ? -value : value);
  // Characters inserted by count: GCC 12 warns wrongly (-Wrestrict) on inserting a string.
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(at, 1, ',');
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

// "16,384 × 16,384 pixels".
inline std::string PixelsText(std::int64_t width, std::int64_t height) {
  return Grouped(width) + " × " + Grouped(height) + " pixels";
}

// Bytes in whole MB (2^20), rounded up, never 0 for a non-empty amount.
inline std::string MegabytesText(std::int64_t bytes) {
  return Grouped((bytes + (std::int64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace zektrel
