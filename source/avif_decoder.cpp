// The AVIF reader of the HEIF image module: the primary image decoded by libavif (AV1 with dav1d)
// on the cores the picture is given; its clean aperture, rotation and mirror applied to the pixels,
// as libheif applies them to a HEIF, its EXIF Orientation only when it has neither rotation nor
// mirror; more than 8 bits a sample reduced as a 16-bit PNG is, alpha laid over white.
#include <avif/avif.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "source/exif_orientation.h"
#include "source/heif_readers.h"
#include "source/over_white.h"
#include "source/pixel_memory.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

struct AvifDeleter {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

// libavif's words in the format's reason: "damaged AVIF (Truncated data: ...)".
[[noreturn]] void Fail(avifResult result, const avifDecoder& decoder) {
  if (result == AVIF_RESULT_OUT_OF_MEMORY) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  std::string reason = avifResultToString(result);
  if (decoder.diag.error[0] != '\0') reason += std::string(": ") + decoder.diag.error;
  throw SourceLoadError("damaged AVIF (" + reason + ")", PictureFault::Damaged);
}

// The turn that lays the stored picture down as its rotation (anticlockwise) and then its
// mirror box say.
Turn BoxTurn(const avifImage& image) {
  Turn turn = kUnturned;
  if ((image.transformFlags & AVIF_TRANSFORM_IROT) != 0) {
    constexpr Turn kAnticlockwise[4] = {kUnturned, kTurnLeft, kTurnHalf, kTurnRight};
    turn = kAnticlockwise[image.irot.angle & 3];
  }
  if ((image.transformFlags & AVIF_TRANSFORM_IMIR) != 0) {
    turn = Then(turn, image.imir.mode == 0 ? kMirrorTopBottom : kMirrorLeftRight);
  }
  return turn;
}

// The part of the stored picture its clean aperture keeps; all of it without a valid one.
avifCropRect Aperture(const avifImage& image) {
  avifCropRect rect{0, 0, image.width, image.height};
  if ((image.transformFlags & AVIF_TRANSFORM_CLAP) != 0) {
    avifDiagnostics diag;
    avifCropRect clap;
    if (avifCropRectConvertCleanApertureBox(&clap, &image.clap, image.width, image.height,
                                            image.yuvFormat, &diag)) {
      rect = clap;
    }
  }
  return rect;
}

// libavif's reading of the file's boxes, before any sample is decoded.
struct AvifFile {
  std::unique_ptr<avifDecoder, AvifDeleter> decoder;
  // As the boxes declare them, which the coded picture must match.
  std::uint32_t storedWidth = 0;
  std::uint32_t storedHeight = 0;
  std::uint32_t depth = 0;
  avifPixelFormat yuvFormat = AVIF_PIXEL_FORMAT_NONE;
  bool alpha = false;
  avifCropRect rect{};
  Turn turn;
  int width = 0;  // upright, as loaded
  int height = 0;
  std::int64_t cost = 0;
};

// Whether the stored planes convert straight into the bitmap's rows.
bool Direct(const AvifFile& avif) {
  const avifImage& image = *avif.decoder->image;
  return !avif.alpha && avif.depth == 8 && avif.turn == kUnturned && avif.rect.x == 0 &&
         avif.rect.y == 0 && avif.rect.width == image.width && avif.rect.height == image.height;
}

// The direct conversion on several cores: strips of rows, each converted with the rows beyond it
// that its chroma upsampling reads (into a strip's buffer, then copied), so that every row comes
// out as the whole picture's conversion makes it.
constexpr int kStripRows = 64;
constexpr int kUpsamplingRows = 2;
constexpr int kMostStripWorkers = 8;  // more would wait on memory

// The coded planes (the alpha plane a second AV1 picture), the AV1 decoder's own state beside
// each picture (a byte a pixel is ample: its pictures' padding, its block data), the RGB rows
// libavif converts them into (or, straight into the bitmap, the strips' buffers), and the bitmap
// of BGR rows.
std::int64_t DecodeCost(const AvifFile& avif) {
  const avifImage& image = *avif.decoder->image;
  const std::int64_t pixels = std::int64_t{image.width} * image.height;
  const int sample = avif.depth > 8 ? 2 : 1;
  const std::int64_t chromaQuarters = image.yuvFormat == AVIF_PIXEL_FORMAT_YUV444   ? 8
                                      : image.yuvFormat == AVIF_PIXEL_FORMAT_YUV422 ? 4
                                      : image.yuvFormat == AVIF_PIXEL_FORMAT_YUV420 ? 2
                                                                                    : 0;
  const std::int64_t planes = pixels * sample * (4 + chromaQuarters + (avif.alpha ? 4 : 0)) / 4 +
                              pixels * (avif.alpha ? 2 : 1);
  const std::int64_t rgb = Direct(avif) ? std::int64_t{kMostStripWorkers} *
                                              (kStripRows + 2 * kUpsamplingRows) * 3 * image.width
                                        : pixels * sample * (avif.alpha ? 4 : 3);
  return planes + rgb + std::int64_t{3} * avif.width * avif.height;
}

// Reads the boxes, and checks the picture's size against the file before any sample is decoded.
AvifFile OpenAvif(const HeifFileBytes& file, int cores) {
  AvifFile avif;
  avif.decoder.reset(avifDecoderCreate());
  if (!avif.decoder) throw std::bad_alloc();
  avifDecoder& decoder = *avif.decoder;
  decoder.maxThreads = std::max(cores, 1);
  decoder.imageSizeLimit = static_cast<std::uint32_t>(kMaxSourcePixels);
  decoder.ignoreXMP = AVIF_TRUE;
  if (const avifResult result =
          avifDecoderSetIOMemory(&decoder, file.bytes.data(), file.bytes.size());
      result != AVIF_RESULT_OK) {
    Fail(result, decoder);
  }
  if (const avifResult result = avifDecoderParse(&decoder); result != AVIF_RESULT_OK) {
    Fail(result, decoder);
  }
  const avifImage& image = *decoder.image;
  CheckSourceSize(image.width, image.height);
  avif.storedWidth = image.width;
  avif.storedHeight = image.height;
  avif.depth = image.depth;
  avif.yuvFormat = image.yuvFormat;
  avif.alpha = decoder.alphaPresent != 0;
  avif.rect = Aperture(image);
  avif.turn = BoxTurn(image);
  avif.width =
      TurnedWidth(avif.turn, static_cast<int>(avif.rect.width), static_cast<int>(avif.rect.height));
  avif.height = TurnedHeight(avif.turn, static_cast<int>(avif.rect.width),
                             static_cast<int>(avif.rect.height));
  avif.cost = DecodeCost(avif);
  CheckSourceBudget(image.width, image.height, avif.cost, file.fileBytes);
  // The AV1 decoder refuses a frame larger than the boxes declare before allocating it.
  decoder.imageSizeLimit = std::max<std::uint32_t>(image.width * image.height, 1);
  return avif;
}

// The EXIF Orientation, for a picture without rotation and mirror boxes of its own. libavif
// gives the block after its offset field, which most writers set to skip "Exif\0\0".
Turn ExifFallback(const avifImage& image) {
  if ((image.transformFlags & (AVIF_TRANSFORM_IROT | AVIF_TRANSFORM_IMIR)) != 0) return kUnturned;
  std::span<const std::uint8_t> block(image.exif.data, image.exif.size);
  constexpr std::uint8_t kExifName[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= 6 && std::memcmp(block.data(), kExifName, 6) == 0) block = block.subspan(6);
  return TiffExifOrientation(block);
}

// Stored row `y` of the converted RGB(A) rows, from column x0 on, as `width` BGR pixels.
void BgrRow(const avifRGBImage& rgb, std::uint32_t x0, std::uint32_t y, int width,
            std::uint8_t* bgr) {
  const std::uint8_t* row = rgb.pixels + std::size_t{rgb.rowBytes} * y;
  const bool alpha = rgb.format == AVIF_RGB_FORMAT_RGBA;
  const std::size_t first = std::size_t{x0} * (alpha ? 4 : 3);
  if (rgb.depth == 8) {
    if (alpha) {
      RgbaOverWhite(row + first, bgr, width);
    } else {
      RgbToBgr(row + first, bgr, width);
    }
    return;
  }
  const auto* samples = reinterpret_cast<const std::uint16_t*>(row) + first;
  if (alpha) {
    Rgba64OverWhite(samples, bgr, width);
  } else {
    Rgb48ToBgr(samples, bgr, width);
  }
}

// Stored rows [first, end) as BGR into the bitmap, through `strip`.
avifResult ConvertStrip(const avifImage& image, int first, int end, SourceBitmap& bitmap,
                        std::uint8_t* strip) {
  const int from = std::max(first - kUpsamplingRows, 0);
  const int to = std::min(end + kUpsamplingRows, static_cast<int>(image.height));
  const std::unique_ptr<avifImage, void (*)(avifImage*)> view(avifImageCreateEmpty(),
                                                              avifImageDestroy);
  if (!view) return AVIF_RESULT_OUT_OF_MEMORY;
  const avifCropRect rect{0, static_cast<std::uint32_t>(from), image.width,
                          static_cast<std::uint32_t>(to - from)};
  if (const avifResult result = avifImageSetViewRect(view.get(), &image, &rect);
      result != AVIF_RESULT_OK) {
    return result;
  }
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, view.get());
  rgb.format = AVIF_RGB_FORMAT_BGR;
  rgb.pixels = strip;
  rgb.rowBytes = static_cast<std::uint32_t>(bitmap.stride);
  if (const avifResult result = avifImageYUVToRGB(view.get(), &rgb); result != AVIF_RESULT_OK) {
    return result;
  }
  std::memcpy(const_cast<std::uint8_t*>(bitmap.pixels) + first * bitmap.stride,
              strip + (first - from) * bitmap.stride,
              static_cast<std::size_t>(end - first) * bitmap.stride);
  return AVIF_RESULT_OK;
}

// The stored planes straight into the bitmap's rows, on up to `cores` cores.
void ConvertDirect(const avifDecoder& decoder, SourceBitmap& bitmap, int cores) {
  const avifImage& image = *decoder.image;
  const int strips = (static_cast<int>(image.height) + kStripRows - 1) / kStripRows;
  const int workers = std::min({cores, strips / 2, kMostStripWorkers});
  if (workers < 2) {
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.pixels = const_cast<std::uint8_t*>(bitmap.pixels);
    rgb.rowBytes = static_cast<std::uint32_t>(bitmap.stride);
    if (const avifResult result = avifImageYUVToRGB(&image, &rgb); result != AVIF_RESULT_OK) {
      Fail(result, decoder);
    }
    return;
  }
  // One strip's buffer a worker, not cleared: every row is written before it is read.
  const std::size_t stripBytes = (kStripRows + 2 * kUpsamplingRows) * bitmap.stride;
  const LargeBuffer buffers(AllocateLarge(stripBytes * workers));
  if (!buffers) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  std::atomic<int> next = 0;
  std::atomic<avifResult> failure = AVIF_RESULT_OK;
  const auto work = [&](std::uint8_t* strip) {
    for (int s = next++; s < strips && failure == AVIF_RESULT_OK; s = next++) {
      const int first = s * kStripRows;
      const int end = std::min(first + kStripRows, static_cast<int>(image.height));
      if (const avifResult result = ConvertStrip(image, first, end, bitmap, strip);
          result != AVIF_RESULT_OK) {
        failure = result;
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    try {
      for (int w = 1; w < workers; ++w) threads.emplace_back(work, buffers.get() + stripBytes * w);
    } catch (const std::system_error&) {
      // No more threads: those made share the strips.
    }
    work(buffers.get());
  }
  if (failure != AVIF_RESULT_OK) Fail(failure, decoder);
}

// Converts the decoded planes into the bitmap, cut to the aperture and turned, on up to `cores`.
void ConvertPlanes(const AvifFile& avif, SourceBitmap& bitmap, int cores) {
  const avifImage& image = *avif.decoder->image;
  if (Direct(avif)) {
    ConvertDirect(*avif.decoder, bitmap, cores);
    return;
  }
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, &image);
  rgb.format = avif.alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.depth = avif.depth > 8 ? 16 : 8;
  rgb.rowBytes = image.width * avifRGBImagePixelSize(&rgb);
  const LargeBuffer converted(AllocateLarge(std::size_t{rgb.rowBytes} * image.height));
  if (!converted) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  rgb.pixels = converted.get();
  if (const avifResult result = avifImageYUVToRGB(&image, &rgb); result != AVIF_RESULT_OK) {
    Fail(result, *avif.decoder);
  }
  // Each stored row of the aperture, then laid down where the turn puts it.
  const int width = static_cast<int>(avif.rect.width);
  const int height = static_cast<int>(avif.rect.height);
  std::vector<std::uint8_t> row(std::size_t{3} * width);
  auto* out = const_cast<std::uint8_t*>(bitmap.pixels);
  const Turn turn = avif.turn;
  for (int y = 0; y < height; ++y) {
    BgrRow(rgb, avif.rect.x, avif.rect.y + y, width, row.data());
    for (int x = 0; x < width; ++x) {
      // Stored (x, y) is turned (tx, ty): the inverse of the turn's (sx, sy).
      int u = turn.transpose ? y : x;
      int v = turn.transpose ? x : y;
      if (turn.mirrorX) u = avif.width - 1 - u;
      if (turn.mirrorY) v = avif.height - 1 - v;
      std::memcpy(out + v * bitmap.stride + 3 * std::ptrdiff_t{u}, row.data() + 3 * x, 3);
    }
  }
}

// Writes a byte in every page of the bitmap: the system clears each page of a fresh bitmap at its
// first touch, which costs as much as converting into it.
void TouchPages(const SourceBitmap& bitmap) {
  auto* pixels = const_cast<std::uint8_t*>(bitmap.pixels);
  const std::ptrdiff_t size = bitmap.stride * bitmap.height;
  for (std::ptrdiff_t at = 0; at < size; at += 4096) pixels[at] = 0;
}

}  // namespace

ZektrelHeifSize EstimateAvif(const HeifFileBytes& file) {
  const AvifFile avif = OpenAvif(file, 1);
  return {avif.width, avif.height, avif.cost};
}

HeifPicture LoadAvif(const HeifFileBytes& file, int cores) {
  const AvifFile avif = OpenAvif(file, cores);
  avifDecoder& decoder = *avif.decoder;
  SourceBitmap bitmap = NewBitmap(avif.width, avif.height);
  {
    // With a core to spare, the bitmap's pages are touched while the AV1 decoder runs.
    std::jthread toucher;
    if (cores >= 2) {
      try {
        toucher = std::jthread(TouchPages, std::cref(bitmap));
      } catch (const std::system_error&) {
        // No thread: the conversion touches them.
      }
    }
    if (const avifResult result = avifDecoderNextImage(&decoder); result != AVIF_RESULT_OK) {
      Fail(result, decoder);
    }
  }
  const avifImage& image = *decoder.image;
  // The costs were reckoned from the boxes; a coded picture that says otherwise is damaged.
  if (image.width != avif.storedWidth || image.height != avif.storedHeight ||
      image.depth != avif.depth || image.yuvFormat != avif.yuvFormat ||
      (image.alphaPlane != nullptr) != avif.alpha || image.yuvPlanes[AVIF_CHAN_Y] == nullptr) {
    throw SourceLoadError("damaged AVIF (its coded picture differs from its boxes)",
                          PictureFault::Damaged);
  }
  ConvertPlanes(avif, bitmap, cores);
  return {std::move(bitmap), ExifFallback(image)};
}

}  // namespace zektrel
