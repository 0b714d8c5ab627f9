// The WebP row of the source formats: lossy and lossless stills with libwebp, an animation's
// first frame with its demuxer; transparent pixels over white.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>

#include "source/bitmap_header.h"
#include "source/file_bytes.h"
#include "source/over_white.h"
#include "source/pixel_memory.h"
#include "source/source_bitmap.h"
#include "source/source_formats.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

// Enough for the chunk that declares the size, whichever kind of WebP it is.
constexpr std::size_t kWebpHeadBytes = 64;

bool IsWebp(std::span<const std::uint8_t> head) {
  return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
         std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}

std::string StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "cut short";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature libwebp does not support";
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    default:
      return "bitstream error";
  }
}

[[noreturn]] void Fail(VP8StatusCode status) {
  if (status == VP8_STATUS_OUT_OF_MEMORY) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  throw SourceLoadError("damaged WebP (" + StatusText(status) + ")", PictureFault::Damaged);
}

struct WebpHeader {
  WebPBitstreamFeatures features;
  std::int64_t cost = 0;  // what decoding takes besides the file's bytes
};

// Bytes a pixel: the BGR bitmap; a lossless picture's own ARGB pixels, which libwebp decodes
// whole before it hands any row out; with alpha, the RGBA rows laid over white (and a lossy
// picture's alpha plane, measured at 1.3 bytes a pixel more); an animation's canvas and the one
// kept of the frame before, besides its frame's own pixels.
int BytesAPixel(const WebPBitstreamFeatures& f) {
  if (f.has_animation != 0) return 3 + 4 + 4 + 4;
  const bool lossless = f.format == 2;
  return 3 + (lossless ? 4 : 0) + (f.has_alpha != 0 ? 4 + (lossless ? 0 : 2) : 0);
}

// The declared size against the file's budget, before any pixel is decoded.
WebpHeader ReadWebpHeader(std::span<const std::uint8_t> head, std::int64_t fileSize) {
  WebpHeader header;
  if (const VP8StatusCode status = WebPGetFeatures(head.data(), head.size(), &header.features);
      status != VP8_STATUS_OK) {
    Fail(status);
  }
  const WebPBitstreamFeatures& f = header.features;
  CheckSourceSize(f.width, f.height);
  header.cost = std::int64_t{f.width} * f.height * BytesAPixel(f) + kReaderWorkBytes;
  CheckSourceBudget(f.width, f.height, header.cost, fileSize);
  return header;
}

SourceEstimate EstimateWebp(const SourceFile& file, const SourceFormat&) {
  const WebpHeader header = ReadWebpHeader(ReadHead(file, kWebpHeadBytes), file.Size());
  return {header.features.width, header.features.height, header.cost + file.Size(),
          header.cost + file.Size()};
}

// RGBA rows laid over white into the bitmap.
void OverWhite(const std::uint8_t* rgba, SourceBitmap& bitmap) {
  auto* out = const_cast<std::uint8_t*>(bitmap.pixels);
  for (int y = 0; y < bitmap.height; ++y) {
    RgbaOverWhite(rgba + std::ptrdiff_t{4} * bitmap.width * y, out + bitmap.stride * y,
                  bitmap.width);
  }
}

// The first frame, on its canvas.
void DecodeFirstFrame(const FileBytes& bytes, SourceBitmap& bitmap) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) Fail(VP8_STATUS_INVALID_PARAM);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{bytes.data.get(), bytes.size};
  const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
      WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      static_cast<int>(info.canvas_width) != bitmap.width ||
      static_cast<int>(info.canvas_height) != bitmap.height ||
      !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
    throw SourceLoadError("damaged WebP (its first frame cannot be decoded)",
                          PictureFault::Damaged);
  }
  OverWhite(canvas, bitmap);
}

void DecodeStill(const FileBytes& bytes, const WebPBitstreamFeatures& features,
                 SourceBitmap& bitmap) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) Fail(VP8_STATUS_INVALID_PARAM);
  config.output.is_external_memory = 1;
  LargeBuffer rgba;
  if (features.has_alpha != 0) {
    const std::size_t size = std::size_t{4} * bitmap.width * bitmap.height;
    rgba.reset(AllocateLarge(size));
    if (!rgba) Fail(VP8_STATUS_OUT_OF_MEMORY);
    config.output.colorspace = MODE_RGBA;
    config.output.u.RGBA = {rgba.get(), 4 * bitmap.width, size};
  } else {
    config.output.colorspace = MODE_BGR;
    config.output.u.RGBA = {const_cast<std::uint8_t*>(bitmap.pixels),
                            static_cast<int>(bitmap.stride),
                            static_cast<std::size_t>(bitmap.stride) * bitmap.height};
  }
  if (const VP8StatusCode status = WebPDecode(bytes.data.get(), bytes.size, &config);
      status != VP8_STATUS_OK) {
    Fail(status);
  }
  if (rgba) OverWhite(rgba.get(), bitmap);
}

std::unique_ptr<SourcePicture::Impl> LoadWebp(const SourceFile& file, const SourceFormat&,
                                              CoreShare) {
  const WebpHeader header = ReadWebpHeader(ReadHead(file, kWebpHeadBytes), file.Size());
  const FileBytes bytes = ReadFileBytes(file);
  SourceBitmap bitmap = NewBitmap(header.features.width, header.features.height);
  if (header.features.has_animation != 0) {
    DecodeFirstFrame(bytes, bitmap);
  } else {
    DecodeStill(bytes, header.features, bitmap);
  }
  return HeldBitmap(std::move(bitmap), kUnturned);
}

}  // namespace

const SourceDecoder kWebpDecoder{&IsWebp, &EstimateWebp, &LoadWebp, false};

}  // namespace zektrel
