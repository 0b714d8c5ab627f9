#include "source/bmp_header.h"

#include <algorithm>
#include <string>

#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/reason_format.h"
#include "source/source_formats.h"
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
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

[[noreturn]] void Damaged(const std::string& what) {
  throw SourceLoadError("damaged BMP (" + what + ")", PictureFault::Damaged);
}

[[noreturn]] void Unsupported(const std::string& what) {
  throw SourceLoadError(what + ", not supported", PictureFault::Unsupported);
}

// What the reader cannot read, in the words of what it is: a compression it has no decoder for,
// a pixel size the format does not have, colour masks that share bits.
void CheckEncoding(std::span<const std::uint8_t> head, std::uint32_t infoSize, std::uint32_t bits,
                   std::uint32_t compression) {
  if (compression == kJpeg) Unsupported("BMP compressed as JPEG");
  if (compression == kPng) Unsupported("BMP compressed as PNG");
  if (compression > kAlphaBitFields) {
    Unsupported("BMP compression " + std::to_string(compression));
  }
  if (bits == 64) Unsupported("64-bit BMP");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    Damaged(std::to_string(bits) + " bits a pixel");
  }
  if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4)) {
    Damaged("run-length compression of " + std::to_string(compression == kRle8 ? 8 : 4) +
            "-bit pixels, for " + std::to_string(bits) + "-bit pixels");
  }
  if (compression != kBitFields && compression != kAlphaBitFields) return;
  // The masks follow a plain info header, or stand in a larger one at the same place.
  const std::size_t masks = 14 + kInfoHeader;
  const int count = compression == kAlphaBitFields || infoSize >= 56 ? 4 : 3;
  if (head.size() < masks + 4 * count) return;
  std::uint32_t seen = 0;
  for (int m = 0; m < count; ++m) {
    const std::uint32_t mask = U32(head, masks + 4 * static_cast<std::size_t>(m));
    if ((seen & mask) != 0) Damaged("its colour masks overlap");
    seen |= mask;
  }
}

}  // namespace

BitmapHeader CheckBmpDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  if (head.size() < 14 + kCoreHeader || head[0] != 'B' || head[1] != 'M') {
    throw SourceLoadError("not a BMP (no BMP signature)");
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
    throw SourceLoadError("not a BMP (an info header of " + std::to_string(infoSize) + " bytes)");
  }
  CheckEncoding(head, infoSize, bits, compression);
  const std::int64_t rows = height < 0 ? -height : height;  // negative: rows stored top-down
  if (width <= 0 || rows == 0) {
    throw SourceLoadError("damaged BMP (" + PixelsText(width, height) + " declared)",
                          PictureFault::Damaged);
  }
  CheckSourceSize(width, rows);
  BitmapHeader header;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(rows);
  // Qt reads pixels of up to 8 bits into a bitmap of 1 byte a pixel (1-bit ones too) and turns
  // it into 4 bytes a pixel before 3; more bits into 4, the 24-bit copy beside it.
  header.bytes = width * rows * (bits <= 8 ? 1 + 4 : 4 + 3) + kReaderWorkBytes;
  CheckSourceBudget(width, rows, header.bytes, fileSize);

  // Pixels of 8 bits or fewer index a table of at most 256 colours; a larger count is a lie that
  // would have the reader take pixel data for colours.
  if (bits <= 8 && colours > 256) {
    throw SourceLoadError("damaged BMP (" + Grouped(colours) + " colours declared for " +
                              std::to_string(bits) + "-bit pixels, at most 256 can be used)",
                          PictureFault::Damaged);
  }
  // A table longer than the pixels can index is read whole and its first entries used; Qt warns
  // about every entry it cannot place.
  if (bits < 8 && colours > (1u << bits)) {
    const std::string text = std::to_string(colours) + " colours declared for " +
                             std::to_string(bits) + "-bit pixels; the first " +
                             std::to_string(1u << bits) + " are used";
    header.warning = PictureReason{PictureFault::Flawed, text, text};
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
    return header;  // a compression the reader refuses by itself
  }
  if (dataStart + declared > fileSize) {
    throw SourceLoadError("damaged BMP (pixel data cut short: " + Grouped(declared) +
                              " bytes declared from offset " + Grouped(dataStart) +
                              ", the file has " + Grouped(fileSize) + ")",
                          PictureFault::Damaged);
  }
  return header;
}

}  // namespace zektrel

namespace zektrel {
namespace {

bool IsBmp(std::span<const std::uint8_t> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

BitmapHeader CheckBmp(const SourceFile& file) {
  return CheckBmpDeclaredSize(ReadHead(file, kBmpHeadBytes), file.Size());
}

constexpr QtReading kBmpReading{"bmp", &CheckBmp, QtReading::Alpha::Dropped, nullptr};

}  // namespace

const SourceDecoder kBmpDecoder = QtDecoder<kBmpReading>(&IsBmp);

}  // namespace zektrel
