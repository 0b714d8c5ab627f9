/*
 * Makes test pictures in WebP, TIFF, GIF, HEIF and AVIF with the formats' own libraries and
 * returns them as bytes. All but the AVIF take their pixels from Sample, so a test can work out
 * the colours a format should show. The Huge functions take a finished file and overwrite the size
 * it declares, leaving the compressed data behind it far too small for that size. Failures in the
 * encoders are mostly recorded as GoogleTest expectations, which do not stop the function.
 */
#include "tests/source/format_fixtures.h"

#include <avif/avif.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zektrel::test {
namespace {

// Channel c (0 to 4) of pixel (x, y), in 16 bits.
unsigned Sample(int c, int x, int y, int width, int height) {
  // Channels 0 and 1 are ramps across and down, which expose a swapped axis; 2 and 3 are busy
  // patterns, and the default is alpha. Taking at least 1 as the divisor keeps a picture one pixel
  // wide or high from dividing by zero.
  switch (c) {
    case 0:
      return 65535u * x / std::max(1, width - 1);
    case 1:
      return 65535u * y / std::max(1, height - 1);
    case 2:
      // Multiplying by 257 repeats a byte in both halves of 16 bits, 0xAB becoming 0xABAB. The
      // added remainder disturbs the low bits, so a 16-bit sample is more than a widened byte: at
      // (1, 0) it is 257 + 7 = 264.
      return ((x * x + 3 * x * y) % 256) * 257u + (x * 7 + y) % 251;
    case 3:
      return ((x * 7 + y * 11) % 256) * 257u;
    default:
      // The remainder runs from 0 to 96, so alpha reaches both fully transparent and fully opaque,
      // provided the picture is large enough.
      return 65535u * ((x + y) % 97) / 96;  // alpha
  }
}

std::vector<std::uint8_t> Rgba8(int width, int height, int channels) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The fourth channel here is alpha, which is Sample's channel 4; its channel 3 serves as
        // the black ink of CMYK. The shift keeps the upper byte of the 16 bits.
        pixels.push_back(
            static_cast<std::uint8_t>(Sample(c == 3 ? 4 : c, x, y, width, height) >> 8));
      }
    }
  }
  return pixels;
}

// Overwrites four bytes that must already exist. 16000 is 0x3E80: 00 00 3E 80 when big, 80 3E 00
// 00 otherwise.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, bool big) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(value >> (big ? 24 - 8 * i : 8 * i));
}

// Uses the file up: it is deleted once read, so a path can be passed only once.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  std::remove(path.c_str());
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> EncodeWebp(WebpKind kind, int width, int height) {
  // Every kind but Lossy carries alpha, and the pixel buffer, the stride and the encoder call must
  // agree on three or four channels.
  const bool alpha = kind != WebpKind::Lossy;
  const std::vector<std::uint8_t> pixels = Rgba8(width, height, alpha ? 4 : 3);
  std::uint8_t* out = nullptr;
  std::size_t size = 0;
  const int stride = width * (alpha ? 4 : 3);
  switch (kind) {
    case WebpKind::Lossy:
      size = WebPEncodeRGB(pixels.data(), width, height, stride, 75, &out);
      break;
    case WebpKind::LossyAlpha:
      size = WebPEncodeRGBA(pixels.data(), width, height, stride, 75, &out);
      break;
    case WebpKind::Lossless:
      size = WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &out);
      break;
    // Builds two frames through the animation encoder and returns from inside the case, since the
    // result lives in a WebPData and not in `out`.
    case WebpKind::Animated: {
      WebPAnimEncoderOptions options;
      WebPAnimEncoderOptionsInit(&options);
      WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
      WebPConfig config;
      WebPConfigInit(&config);
      for (int frame = 0; frame < 2; ++frame) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = width;
        picture.height = height;
        // Set before the import, which fills either the ARGB or the YUV planes depending on this
        // flag.
        picture.use_argb = 1;
        std::vector<std::uint8_t> shown = pixels;
        if (frame == 1) {
          // Inverts every byte, alpha included, so the second frame differs from the first and a
          // reader that shows the wrong one is noticed.
          for (std::uint8_t& p : shown) p = static_cast<std::uint8_t>(255 - p);
        }
        WebPPictureImportRGBA(&picture, shown.data(), stride);
        EXPECT_TRUE(WebPAnimEncoderAdd(encoder, &picture, 100 * frame, &config));
        WebPPictureFree(&picture);
      }
      // A null frame ends the animation and gives the last frame its duration. The frames start at
      // 0 and 100 ms and the end is at 200, so both last 100 ms.
      WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
      WebPData data;
      WebPDataInit(&data);
      EXPECT_TRUE(WebPAnimEncoderAssemble(encoder, &data));
      std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
      WebPDataClear(&data);
      WebPAnimEncoderDelete(encoder);
      return bytes;
    }
  }
  // libwebp reports failure as a size of zero. The buffer it allocates on success is copied and
  // then released with its own WebPFree.
  EXPECT_GT(size, 0u);
  std::vector<std::uint8_t> bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// The kind is first broken down into depth, sample count, colour model and layout, and the rest of
// the function works from those alone. The tags must be set before the first tile or row is
// written, because libtiff fixes the file's layout at that point.
std::vector<std::uint8_t> EncodeTiff(TiffKind kind, int width, int height) {
  const bool deep = kind == TiffKind::Rgb16 || kind == TiffKind::Gray16 ||
                    kind == TiffKind::Cmyk16 || kind == TiffKind::Rgba16 ||
                    kind == TiffKind::Tiles16 || kind == TiffKind::Planes16;
  const int samples =
      kind == TiffKind::Gray8 || kind == TiffKind::Gray16 || kind == TiffKind::Palette8 ? 1
      : kind == TiffKind::Cmyk8 || kind == TiffKind::Cmyk16 || kind == TiffKind::Rgba8 ||
              kind == TiffKind::Rgba16
          ? 4
          : 3;
  const std::uint16_t photometric =
      kind == TiffKind::Gray8 || kind == TiffKind::Gray16   ? PHOTOMETRIC_MINISBLACK
      : kind == TiffKind::Palette8                          ? PHOTOMETRIC_PALETTE
      : kind == TiffKind::Cmyk8 || kind == TiffKind::Cmyk16 ? PHOTOMETRIC_SEPARATED
                                                            : PHOTOMETRIC_RGB;
  const bool separate = kind == TiffKind::Planes16;
  const bool tiled = kind == TiffKind::Tiles16;
  // A file of its own, so that tests and tools outside a test can make pictures alike.
  std::string path = (std::filesystem::temp_directory_path() / "zektrel-tiff-XXXXXX").string();
  // mkstemp replaces the X's inside the string, so the path is the real one only after this call.
  // libtiff takes over the descriptor and closes it in TIFFClose.
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  TIFF* tiff = TIFFFdOpen(fd, path.c_str(), "w");
  EXPECT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, deep ? 16 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  if (kind == TiffKind::Rgba8 || kind == TiffKind::Rgba16) {
    // An RGB picture has three colours, so a fourth sample must be declared as extra. Unassociated
    // alpha means that the colours are stored without being multiplied by it.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (kind == TiffKind::Palette8) {
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    for (int i = 0; i < 256; ++i) {
      // TIFF palettes hold 16-bit values, so bytes are widened by 257. Index 10 becomes 10, 245
      // and 50 in eight bits, that is 2570, 62965 and 12850.
      red[i] = static_cast<std::uint16_t>(257 * i);
      green[i] = static_cast<std::uint16_t>(257 * (255 - i));
      blue[i] = static_cast<std::uint16_t>(257 * ((i * 5) % 256));
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  const int bytes = deep ? 2 : 1;
  // Sample s of pixel (x, y), stored in `at`.
  const auto put = [&](std::uint8_t* at, int s, int x, int y) {
    // The fourth sample is alpha in an RGB picture but black ink in a CMYK one, so only the former
    // is redirected to channel 4.
    const unsigned v = Sample(samples == 4 && s == 3 && photometric == PHOTOMETRIC_RGB ? 4 : s, x,
                              y, width, height);
    if (deep) {
      const auto value = static_cast<std::uint16_t>(v);
      // 16-bit samples are handed over in the machine's own byte order, as libtiff expects; memcpy
      // spares the byte pointer any alignment demand.
      std::memcpy(at, &value, 2);
    } else {
      *at = static_cast<std::uint8_t>(v >> 8);
    }
  };
  if (tiled) {
    constexpr int kTile = 64;
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(kTile) * kTile * samples * bytes);
    for (int ty = 0; ty < height; ty += kTile) {
      for (int tx = 0; tx < width; tx += kTile) {
        for (int y = 0; y < kTile; ++y) {
          for (int x = 0; x < kTile; ++x) {
            for (int s = 0; s < samples; ++s) {
              // Tiles are written whole even where they reach past the picture, and the excess
              // repeats the last column and row. At a width of 100, the second tile covers 64 to
              // 127 and its columns from 100 on copy column 99.
              put(tile.data() + ((y * kTile + x) * samples + s) * bytes, s,
                  std::min(tx + x, width - 1), std::min(ty + y, height - 1));
            }
          }
        }
        EXPECT_GE(TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0), 0);
      }
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    // Stored separately, each channel is a plane with one sample per pixel, and plane 0 is
    // finished before plane 1 begins. Otherwise there is a single plane whose rows hold all the
    // samples, and s picks the channel in place of p.
    const int planes = separate ? samples : 1;
    const int perRow = separate ? 1 : samples;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * perRow * bytes);
    for (int p = 0; p < planes; ++p) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          for (int s = 0; s < perRow; ++s) {
            put(row.data() + (x * perRow + s) * bytes, separate ? p : s, x, y);
          }
        }
        EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint16_t>(p)),
                  1);
      }
    }
  }
  // Closing writes out the last strip and the directory, so the file can be read back only after
  // this.
  TIFFClose(tiff);
  return FileBytes(path);
}

std::vector<std::uint8_t> EncodeGif(int width, int height) {
  std::vector<std::uint8_t> bytes;
  // giflib hands its output to this function piece by piece, and UserData carries the vector
  // passed to EGifOpen. Returning the full size reports the write as successful.
  const OutputFunc write = [](GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, write, &error);
  EXPECT_NE(gif, nullptr);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    // Each index has its own colour, so a wrong index shows up: 100 gives (100, 44, 155), as 300
    // wraps to 44.
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>((i * 3) % 256),
                  static_cast<GifByteType>(255 - i)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  // Asks for GIF89a, the version that defines the graphics control extension written below.
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
  // The first byte's lowest bit turns transparency on, the next two are a delay of zero, and the
  // last is the index. The extension must precede the image it applies to.
  const GifByteType control[4] = {1, 0, 0, 7};  // colour 7 transparent
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  // With no colour map of its own, the image uses the screen's, which giflib copied; `map`
  // therefore remains to be freed here.
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      line[x] = static_cast<GifPixelType>(Sample(2, x, y, width, height) >> 8);
    EXPECT_EQ(EGifPutLine(gif, line.data(), width), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return bytes;
}

std::vector<std::uint8_t> EncodeHeif(int depth, bool alpha, int width, int height) {
  heif_context* context = heif_context_alloc();
  heif_image* image = nullptr;
  // Above eight bits the samples are 16-bit little-endian words, at eight they are single bytes.
  // The loop below must write to match.
  const heif_chroma chroma =
      depth > 8 ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  EXPECT_EQ(heif_image_create(width, height, heif_colorspace_RGB, chroma, &image).code,
            heif_error_Ok);
  EXPECT_EQ(heif_image_add_plane(image, heif_channel_interleaved, width, height, depth).code,
            heif_error_Ok);
  int stride = 0;
  std::uint8_t* rows = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const unsigned v = Sample(c == 3 ? 4 : c, x, y, width, height);
        if (depth > 8) {
          // Keeps the top `depth` bits: at depth 10, 65535 >> 6 is 1023, the largest value such a
          // sample may have.
          const auto value = static_cast<std::uint16_t>(v >> (16 - depth));
          std::memcpy(rows + y * stride + (x * channels + c) * 2, &value, 2);
        } else {
          // Rows begin at multiples of the stride libheif reports, which may be larger than the
          // pixels need.
          rows[y * stride + x * channels + c] = static_cast<std::uint8_t>(v >> 8);
        }
      }
    }
  }
  heif_encoder* encoder = nullptr;
  EXPECT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code,
            heif_error_Ok);
  heif_encoder_set_lossy_quality(encoder, 80);
  heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
  EXPECT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code,
            heif_error_Ok);
  std::vector<std::uint8_t> bytes;
  // Collects the file in memory: the last argument of heif_context_write comes back as `out`, here
  // the vector to append to.
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                       auto* kept = static_cast<std::vector<std::uint8_t>*>(out);
                       const auto* from = static_cast<const std::uint8_t*>(data);
                       kept->insert(kept->end(), from, from + size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  EXPECT_EQ(heif_context_write(context, &writer, &bytes).code, heif_error_Ok);
  heif_encoder_release(encoder);
  heif_image_release(image);
  heif_context_free(context);
  return bytes;
}

// Every ispe box (the image's size) of a HEIF or AVIF file declares 16,000 x 16,000 pixels.
std::vector<std::uint8_t> HugeIspe(std::vector<std::uint8_t> bytes) {
  for (std::size_t at = 0; at + 16 <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, "ispe", 4) != 0) continue;
    // From the box type, four bytes of type and four of version and flags lead to the width at 8
    // and the height at 12. Both are big-endian, and the loop's bound of 16 keeps the writes
    // inside the file. The scan goes on after a match, since the alpha picture may have a size box
    // too.
    Put32(bytes, at + 8, 16000, true);
    Put32(bytes, at + 12, 16000, true);
  }
  return bytes;
}

// The first IFD's width and length of a little-endian TIFF declare 16,000 x 16,000 pixels.
std::vector<std::uint8_t> HugeTiff(std::vector<std::uint8_t> bytes) {
  const auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  // Bytes 4 to 7 of a TIFF hold the offset of the first directory, which begins with a 16-bit
  // entry count followed by entries of 12 bytes.
  const std::size_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
  for (int i = 0; i < u16(ifd); ++i) {
    const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
    // Tags 256 and 257 are the width and the length. Type 3 is a 16-bit value, held in the first
    // two of the entry's four value bytes; otherwise all four are written. 16000 is 0x3E80, stored
    // as 80 3E.
    if (u16(entry) == 256 || u16(entry) == 257) {
      if (u16(entry + 2) == 3) {
        bytes[entry + 8] = 16000 & 0xff;
        bytes[entry + 9] = 16000 >> 8;
      } else {
        Put32(bytes, entry + 8, 16000, false);
      }
    }
  }
  return bytes;
}

// A lossless WebP's VP8L header declares 16,383 x 16,383 pixels; the file ends soon after.
std::vector<std::uint8_t> HugeWebp(std::vector<std::uint8_t> bytes) {
  const std::uint32_t bits = bytes[21] | bytes[22] << 8 | bytes[23] << 16 | bytes[24] << 24;
  // The header packs width minus one into the low 14 bits and height minus one into the next 14,
  // so 16382 declares 16,383. The mask keeps the top four bits, alpha flag and version, as they
  // were.
  const std::uint32_t huge = (bits & 0xF0000000u) | 16382u << 14 | 16382u;
  Put32(bytes, 21, huge, false);
  bytes.resize(200);
  return bytes;
}

// A GIF's logical screen of 16,000 x 16,000 pixels, in a file of 200 bytes.
std::vector<std::uint8_t> HugeGif(std::vector<std::uint8_t> bytes) {
  // The screen's width and height follow the six-byte signature as little-endian 16-bit values,
  // low byte first. The size in the image's own descriptor stays as it was.
  bytes[6] = bytes[8] = 16000 & 0xff;
  bytes[7] = bytes[9] = 16000 >> 8;
  bytes.resize(200);
  return bytes;
}

// Unlike the other encoders, this one draws its own pattern, always in 8-bit RGB, and leaves it to
// libavif to convert it to 4:2:0 at the depth asked for.
std::vector<std::uint8_t> EncodeAvif(const AvifPicture& picture) {
  const int w = picture.width, h = picture.height;
  avifImage* image = avifImageCreate(w, h, picture.depth, AVIF_PIXEL_FORMAT_YUV420);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = picture.alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  // The defaults take over the image's depth, which may be 10 or 12, while the buffer below holds
  // one byte per sample.
  rgb.depth = 8;
  const int channels = picture.alpha ? 4 : 3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(channels) * w * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = pixels.data() + static_cast<std::size_t>(channels) * (w * y + x);
      // At 40 x 24, red is 250 in the corner where x < 10 and y < 6, and blue is 200 from x = 31
      // on, which tells the corners and sides apart after a turn or a mirroring. The ramps 6 * x
      // and 10 * y reach 234 and 230 there; in larger pictures they wrap around at 256.
      p[0] = static_cast<std::uint8_t>(4 * x < w && 4 * y < h ? 250 : 6 * x);
      p[1] = static_cast<std::uint8_t>(10 * y);
      p[2] = static_cast<std::uint8_t>(4 * x > 3 * w ? 200 : 20);
      // Rises from 0 at the left edge without reaching 255: the last column of 40 gets 255 * 39 /
      // 40 = 248.
      if (picture.alpha) p[3] = static_cast<std::uint8_t>(255 * x / w);
    }
  }
  rgb.pixels = pixels.data();
  rgb.rowBytes = static_cast<std::uint32_t>(channels * w);
  EXPECT_EQ(avifImageRGBToYUV(image, &rgb), AVIF_RESULT_OK);
  if (picture.angle >= 0) {
    // The flag is what makes libavif write the box, so an angle of 0 still gives a rotation box
    // that turns nothing, while -1 gives none. The mirror box below works alike.
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = static_cast<std::uint8_t>(picture.angle);
  }
  if (picture.mode >= 0) {
    image->transformFlags |= AVIF_TRANSFORM_IMIR;
    image->imir.mode = static_cast<std::uint8_t>(picture.mode);
  }
  if (!picture.exif.empty()) {
    // Set as it is: avifImageSetMetadataExif would write boxes of its orientation.
    avifRWDataSet(&image->exif, reinterpret_cast<const std::uint8_t*>(picture.exif.data()),
                  picture.exif.size());
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData output = AVIF_DATA_EMPTY;
  EXPECT_EQ(avifEncoderWrite(encoder, image, &output), AVIF_RESULT_OK);
  // The output buffer belongs to libavif's allocator, so the bytes are copied before
  // avifRWDataFree.
  std::vector<std::uint8_t> bytes(output.data, output.data + output.size);
  avifRWDataFree(&output);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

}  // namespace zektrel::test
