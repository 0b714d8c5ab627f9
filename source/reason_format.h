#pragma once

// Numbers as the reasons for a refused picture write them.
#include <cstdint>
#include <string>

#include "engine/grouped_number.h"

namespace zektrel {

// "16,384 × 16,384 pixels".
inline std::string PixelsText(std::int64_t width, std::int64_t height) {
  return Grouped(width) + " × " + Grouped(height) + " pixels";
}

// Bytes in whole MB (2^20), rounded up, never 0 for a non-empty amount.
inline std::string MegabytesText(std::int64_t bytes) {
  return Grouped((bytes + (std::int64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace zektrel
