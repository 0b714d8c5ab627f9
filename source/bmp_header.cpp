#include "source/bmp_header.h"

#include <algorithm>
#include <string>

#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// Info header sizes and compressions, as the BMP format numbers them.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

}  // namespace

void CheckBmpDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  if (head.size() < 14 + kCoreHeader || head[0] != 'B' || head[1] != 'M') {
    throw SourceLoadError("not a BMP file");
  }
  const std::uint32_t dataOffset = U32(head, 10);
  const std::uint32_t infoSize = U32(head, 14);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kUncompressed;
  std::uint32_t imageSize = 0;
  std::uint32_t colours = 0;
  if (infoSize == kCoreHeader) {
    width = static_cast<std::int16_t>(U16(head, 18));
    height = static_cast<std::int16_t>(U16(head, 20));
    bits = U16(head, 24);
  } else if (infoSize >= kInfoHeader && head.size() >= 14 + kInfoHeader) {
    width = static_cast<std::int32_t>(U32(head, 18));
    height = static_cast<std::int32_t>(U32(head, 22));
    bits = U16(head, 28);
    compression = U32(head, 30);
    imageSize = U32(head, 34);
    colours = U32(head, 46);
  } else {
    throw SourceLoadError("BMP info header of " + std::to_string(infoSize) +
                          " bytes not supported");
  }
  const std::int64_t rows = height < 0 ? -height : height;  // negative: rows stored top-down
  if (width <= 0 || rows == 0) {
    throw SourceLoadError("BMP declares " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels");
  }
  CheckSourceSize(width, rows);
  CheckSourceData(width, rows, fileSize);

  // Pixels of 8 bits or fewer index a table of at most 256 colours; a larger count is a lie that
  // would have the reader take pixel data for colours.
  if (bits <= 8 && colours > 256) {
    throw SourceLoadError("BMP declares " + std::to_string(colours) + " colours for " +
                              std::to_string(bits) + "-bit pixels, at most 256 can be used",
                          SourceLoadError::Cause::Damaged);
  }

  // The reader starts on the pixels after the colour table, or further on where the header
  // points past it; an offset into the headers is read as the end of the table.
  std::int64_t tableEnd = 14 + std::int64_t{infoSize};
  if (infoSize == kInfoHeader && compression == kBitFields) tableEnd += 12;
  if (infoSize == kInfoHeader && compression == kAlphaBitFields) tableEnd += 16;
  if (bits <= 8) {
    tableEnd +=
        std::int64_t{colours != 0 ? colours : 1u << bits} * (infoSize == kCoreHeader ? 3 : 4);
  }
  const std::int64_t dataStart = std::max<std::int64_t>(dataOffset, tableEnd);

  std::int64_t declared = 0;
  if (compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields) {
    declared = (width * bits + 31) / 32 * 4 * rows;
  } else if (compression == kRle8 || compression == kRle4) {
    declared = imageSize;  // run-length data declares its own length
  } else {
    return;  // a compression the reader refuses by itself
  }
  if (dataStart + declared > fileSize) {
    throw SourceLoadError("BMP pixel data cut short: the header declares " +
                              std::to_string(declared) + " bytes from offset " +
                              std::to_string(dataStart) + ", the file has " +
                              std::to_string(fileSize) + " bytes",
                          SourceLoadError::Cause::Damaged);
  }
}

}  // namespace zektrel
