// libFuzzer's mutations almost always break a chunk's CRC, and a PNG with a bad CRC is refused
// before any pixel is read; so after each mutation every chunk's CRC is made right again, and the
// mutations reach the chunk contents instead.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/source_input.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void MendCrcs(std::uint8_t* png, std::size_t size) {
  std::size_t at = 8;  // after the signature: length, type, data, CRC of type and data
  while (at + 12 <= size) {
    const std::uint32_t length = BigEndian32(png + at);
    if (length > size - at - 12) break;
    const uLong crc = crc32(0, png + at + 4, static_cast<uInt>(length + 4));
    std::uint8_t* stored = png + at + 8 + length;
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (size > zektrel::fuzz::kSettingsBytes) {
    MendCrcs(data + zektrel::fuzz::kSettingsBytes, size - zektrel::fuzz::kSettingsBytes);
  }
  return size;
}
