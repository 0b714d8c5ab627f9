// The GIF row of the source formats: the first frame, read by Qt, behind a check of the logical
// screen the frame is drawn on.
#include <unistd.h>

#include <cstring>

#include "source/bitmap_header.h"
#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/source_formats.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

bool IsGif(std::span<const std::uint8_t> head) {
  return head.size() >= 6 &&
         (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}

// Qt draws the frame on a bitmap of the logical screen's size, 4 bytes a pixel, lays it over
// white in place and makes the 24-bit copy.
BitmapHeader CheckGif(const SourceFile& file) {
  const std::vector<std::uint8_t> head = ReadHead(file, 10);
  if (head.size() < 10) {
    throw SourceLoadError("damaged GIF (cut short in its header)", PictureFault::Damaged);
  }
  BitmapHeader header;
  header.width = head[6] | head[7] << 8;
  header.height = head[8] | head[9] << 8;
  CheckSourceSize(header.width, header.height);
  header.bytes = std::int64_t{header.width} * header.height * (4 + 3);
  CheckSourceBudget(header.width, header.height, header.bytes, file.Size());
  // Qt reads a file cut short without a word, the missing pixels transparent.
  std::uint8_t last = 0;
  if (pread(file.Descriptor(), &last, 1, static_cast<off_t>(file.Size() - 1)) != 1 ||
      last != 0x3B) {
    header.warning = PictureReason{PictureFault::GifCutShort,
                                   std::string(RowOf(PictureFault::GifCutShort).words.zkt), ""};
  }
  return header;
}

constexpr QtReading kGifReading{"gif", &CheckGif, QtReading::Alpha::OverWhite, nullptr};

}  // namespace

const SourceDecoder kGifDecoder = QtDecoder<kGifReading>(&IsGif);

}  // namespace zektrel
