#include "source/png_header.h"

#include <algorithm>
#include <string>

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

}  // namespace

void CheckPngDeclaredSize(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  if (head.size() < static_cast<std::size_t>(kPngHeadBytes) ||
      !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
      !std::equal(head.begin() + 12, head.begin() + 16, "IHDR")) {
    return;
  }
  const std::int64_t width = BigEndian32(head, 16);
  const std::int64_t height = BigEndian32(head, 20);
  const int bitsPerPixel = head[24] * Channels(head[25]);
  if (bitsPerPixel == 0 || width > (std::int64_t{1} << 31) || height > (std::int64_t{1} << 31)) {
    return;  // the reader refuses these by itself
  }
  CheckSourceSize(width, height);
  // Each row starts with its filter byte; interlacing only adds more of them.
  const std::int64_t rows = height * (1 + (width * bitsPerPixel + 7) / 8);
  if (rows > kMaxDeflateRatio * fileSize) {
    throw SourceLoadError(
        "PNG header lies: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels of " + std::to_string(bitsPerPixel) + " bits need " + std::to_string(rows) +
            " bytes of rows, more than a file of " + std::to_string(fileSize) + " bytes can hold",
        SourceLoadError::Cause::Damaged);
  }
}

}  // namespace zektrel
