#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

namespace zektrel {

inline std::uint32_t BigEndian32(const std::uint8_t* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// The brands of an ISO media file's ftyp box (major, then compatible) include one of `brands`:
// how a HEIF is told from an AVIF, both of which may name the general brands.
inline bool HasBrand(std::span<const std::uint8_t> head,
                     std::initializer_list<std::string_view> brands) {
  if (head.size() < 16 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return false;
  const std::size_t end = std::min<std::size_t>(BigEndian32(head.data()), head.size());
  for (std::size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {  // the minor version skipped
    const std::string_view brand(reinterpret_cast<const char*>(head.data() + at), 4);
    if (std::find(brands.begin(), brands.end(), brand) != brands.end()) return true;
  }
  return false;
}

inline bool HasAvifBrand(std::span<const std::uint8_t> head) {
  return HasBrand(head, {"avif", "avis"});
}

}  // namespace zektrel
