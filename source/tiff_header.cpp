// The TIFF row of the source formats: the first page, read by Qt (8 or 16 bits a channel, gray,
// RGB, palette or CMYK), behind a check of its first directory, which libtiff reads.
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "source/bitmap_header.h"
#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/source_formats.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

bool IsTiff(std::span<const std::uint8_t> head) {
  return head.size() >= 4 &&
         (std::memcmp(head.data(), "II*\0", 4) == 0 || std::memcmp(head.data(), "MM\0*", 4) == 0);
}

// libtiff reads the open file through these, at an offset of its own.
struct TiffInput {
  const SourceFile& file;
  toff_t at = 0;
  std::string error;  // libtiff's first
};

tmsize_t ReadTiff(thandle_t handle, void* bytes, tmsize_t count) {
  auto& input = *static_cast<TiffInput*>(handle);
  const ssize_t got = pread(input.file.Descriptor(), bytes, static_cast<std::size_t>(count),
                            static_cast<off_t>(input.at));
  if (got < 0) return -1;
  input.at += static_cast<toff_t>(got);
  return got;
}

tmsize_t WriteTiff(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  auto& input = *static_cast<TiffInput*>(handle);
  const toff_t base = whence == SEEK_CUR   ? input.at
                      : whence == SEEK_END ? static_cast<toff_t>(input.file.Size())
                                           : 0;
  input.at = base + offset;
  return input.at;
}

int CloseTiff(thandle_t) { return 0; }

toff_t SizeTiff(thandle_t handle) {
  return static_cast<toff_t>(static_cast<TiffInput*>(handle)->file.Size());
}

int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

int KeepError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto& input = *static_cast<TiffInput*>(data);
  if (input.error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    input.error = text;
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Qt reads 16-bit channels into 8 bytes a pixel, any other kind into 4; lays a picture with alpha
// over white in a copy of 4 bytes a pixel; the 24-bit copy comes last.
BitmapHeader CheckTiff(const SourceFile& file) {
  TiffInput input{file, 0, {}};
  const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &input);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, &input);
  const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
      TIFFClientOpenExt("picture", "rm", &input, ReadTiff, WriteTiff, SeekTiff, CloseTiff, SizeTiff,
                        MapNothing, UnmapNothing, options.get()),
      TIFFClose);
  if (!tiff) {
    throw SourceLoadError(
        "damaged TIFF (" + (input.error.empty() ? "no first page" : input.error) + ")",
        PictureFault::Damaged);
  }
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 8, samples = 1, extra = 0;
  std::uint16_t* extraKinds = nullptr;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
  CheckSourceSize(width, height);
  BitmapHeader header;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  const std::int64_t pixels = std::int64_t{width} * height;
  header.bytes = pixels * ((bits > 8 ? 8 : 4) + (extra > 0 ? 4 : 0) + 3);
  CheckSourceBudget(width, height, header.bytes, file.Size());
  return header;
}

constexpr QtReading kTiffReading{"tiff", &CheckTiff, QtReading::Alpha::OverWhite, nullptr};

}  // namespace

const SourceDecoder kTiffDecoder = QtDecoder<kTiffReading>(&IsTiff);

}  // namespace zektrel
