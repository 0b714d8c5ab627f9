#include "source/png_header.h"

#include <algorithm>
#include <string>

#include "source/exif_orientation.h"
#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/reason_format.h"
#include "source/source_formats.h"
#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Deflate packs at most about 1,032 bytes into one, however repetitive they are.
constexpr std::int64_t kMaxDeflateRatio = 1033;

std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

int Channels(int colourType) {
  switch (colourType) {
    case 0:  // gray
    case 3:  // palette indices
      return 1;
    case 4:  // gray and alpha
      return 2;
    case 2:  // RGB
      return 3;
    case 6:  // RGB and alpha
      return 4;
    default:
      return 0;
  }
}

// Each chunk: its length, its type, its data and a check sum. The reader would find out only
// once the file ends, some chunks having been given all they declare. Returns whether the
// picture may have a transparent colour (tRNS, which comes before the first IDAT): Qt then
// reads it with an alpha channel, wider than its samples.
bool CheckChunkLengths(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  for (std::size_t at = 8; at + 8 <= head.size();) {
    const std::int64_t length = BigEndian32(head, at);
    const std::string type(head.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           head.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (!std::all_of(type.begin(), type.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) {
      return true;  // not a chunk: left for the reader
    }
    const std::int64_t end = static_cast<std::int64_t>(at) + 12 + length;
    if (end > fileSize) {
      throw SourceLoadError("damaged PNG (its " + type + " chunk at byte " +
                                Grouped(static_cast<std::int64_t>(at)) + " is " + Grouped(length) +
                                " bytes long, longer than the file)",
                            PictureFault::Damaged);
    }
    if (type == "tRNS") return true;
    if (type == "IDAT" || type == "IEND") return false;
    at = static_cast<std::size_t>(end);
  }
  return true;
}

}  // namespace

BitmapHeader CheckPngDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  if (head.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), head.begin())) {
    throw SourceLoadError("not a PNG (no PNG signature)");
  }
  if (head.size() < static_cast<std::size_t>(kPngHeaderEnd) ||
      !std::equal(head.begin() + 12, head.begin() + 16, "IHDR")) {
    return {};
  }
  const bool transparent = CheckChunkLengths(head, fileSize);
  const std::int64_t width = BigEndian32(head, 16);
  const std::int64_t height = BigEndian32(head, 20);
  const int depth = head[24];
  const int colourType = head[25];
  const int bitsPerPixel = depth * Channels(colourType);
  if (bitsPerPixel == 0 || width > (std::int64_t{1} << 31) || height > (std::int64_t{1} << 31)) {
    return {};  // the reader refuses these by itself
  }
  CheckSourceSize(width, height);
  // Each row starts with its filter byte; interlacing only adds more of them.
  const std::int64_t rows = height * (1 + (width * bitsPerPixel + 7) / 8);
  if (rows > kMaxDeflateRatio * fileSize) {
    throw SourceLoadError("damaged PNG (" + PixelsText(width, height) + " of " +
                              std::to_string(bitsPerPixel) + " bits need " + Grouped(rows) +
                              " bytes of rows, more than " + Grouped(fileSize) + " bytes can hold)",
                          PictureFault::Damaged);
  }
  BitmapHeader header;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  // Qt's bitmap (or what it converts it through): a byte a pixel for gray (1-bit too), 2 for a
  // palette (its indices become 4 bytes before 3), 2 for 16-bit gray, 8 for 16-bit colour, 4
  // otherwise; gray with a transparent colour gets an alpha channel (4 bytes, 8 at 16 bits). A
  // picture with alpha (a palette's transparent colours too) is laid over white in a copy of 4
  // bytes a pixel; the 24-bit copy comes last.
  const std::int64_t pixels = width * height;
  const bool gray = colourType == 0;
  const std::int64_t read = colourType == 3       ? 2 * pixels
                            : gray && transparent ? (depth == 16 ? 8 : 4) * pixels
                            : gray && depth <= 8  ? pixels
                            : gray                ? 2 * pixels
                            : depth == 16         ? 8 * pixels
                                                  : 4 * pixels;
  const bool alpha = colourType == 4 || colourType == 6 || transparent;
  header.bytes = read + (alpha ? 4 * pixels : 0) + 3 * pixels + kReaderWorkBytes;
  CheckSourceBudget(width, height, header.bytes, fileSize);
  return header;
}

}  // namespace zektrel

namespace zektrel {
namespace {

bool IsPng(std::span<const std::uint8_t> head) {
  return head.size() >= 8 && std::equal(std::begin(kSignature), std::end(kSignature), head.begin());
}

BitmapHeader CheckPng(const SourceFile& file) {
  return CheckPngDeclaredSize(ReadHead(file, kPngHeadBytes), file.Size());
}

constexpr QtReading kPngReading{"png", &CheckPng, QtReading::Alpha::OverWhite, &PngOrientation};

}  // namespace

const SourceDecoder kPngDecoder = QtDecoder<kPngReading>(&IsPng);

}  // namespace zektrel
