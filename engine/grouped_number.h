#pragma once

// Whole numbers as every reason writes them, from the picture's size to a file's length.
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

}  // namespace zektrel
