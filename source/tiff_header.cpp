// The TIFF row of the source formats: the first page, behind a check of its first directory,
// which libtiff reads. A page of 16 bits a channel is read by libtiff directly (tiff_deep.h); any
// other kind (8 bits or fewer, gray, RGB, palette or CMYK) by Qt.
#include <cstdint>
#include <cstring>
#include <span>

#include "source/bitmap_header.h"
#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/source_formats.h"
#include "source/source_limits.h"
#include "source/tiff_deep.h"
#include "source/tiff_file.h"

namespace zektrel {
namespace {

bool IsTiff(std::span<const std::uint8_t> head) {
  return head.size() >= 4 &&
         (std::memcmp(head.data(), "II*\0", 4) == 0 || std::memcmp(head.data(), "MM\0*", 4) == 0);
}

// Qt reads 8 bits or fewer into 4 bytes a pixel, more into 8 (16 for 32-bit floating point),
// lays a picture with alpha over white in a copy of 4 bytes a pixel; the 24-bit copy comes last.
std::int64_t QtCost(const TiffPage& page) {
  const int read = page.bits > 16 ? 16 : page.bits > 8 ? 8 : 4;
  return std::int64_t{page.width} * page.height * (read + (page.extraSamples > 0 ? 4 : 0) + 3);
}

// The first page's size and cost, checked against the file's budget.
BitmapHeader CheckPage(const TiffFile& tiff, const TiffPage& page, const SourceFile& file) {
  CheckSourceSize(page.width, page.height);
  BitmapHeader header;
  header.width = static_cast<int>(page.width);
  header.height = static_cast<int>(page.height);
  header.bytes = IsDeepTiff(page) ? DeepTiffCost(tiff, page) : QtCost(page);
  CheckSourceBudget(page.width, page.height, header.bytes, file.Size());
  return header;
}

BitmapHeader CheckTiff(const SourceFile& file) {
  const TiffFile tiff(file);
  return CheckPage(tiff, ReadTiffPage(tiff), file);
}

constexpr QtReading kTiffReading{"tiff", &CheckTiff, QtReading::Alpha::OverWhite, nullptr};

SourceEstimate EstimateTiff(const SourceFile& file, const SourceFormat&) {
  const BitmapHeader header = CheckTiff(file);
  return {header.width, header.height, header.bytes, header.bytes};
}

std::unique_ptr<SourcePicture::Impl> LoadTiff(const SourceFile& file, const SourceFormat& format,
                                              CoreShare) {
  {
    const TiffFile tiff(file);
    const TiffPage page = ReadTiffPage(tiff);
    if (IsDeepTiff(page)) {
      CheckPage(tiff, page, file);
      return HeldBitmap(ReadDeepTiff(tiff, page), kUnturned);
    }
  }
  return LoadWithQt(file, format, kTiffReading);
}

}  // namespace

const SourceDecoder kTiffDecoder{&IsTiff, &EstimateTiff, &LoadTiff, true};

}  // namespace zektrel
