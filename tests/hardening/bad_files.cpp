#include "tests/hardening/bad_files.h"

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>  // needs FILE and size_t declared before it
// clang-format on

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "datafile/zektrel_format.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel::test {
namespace {

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Card(JpegKind kind, int width, int height) {
  return EncodeJpeg(kind, width, height, TestCard(kind, width, height));
}

// Every coefficient band of each component alone, and each of its bits from `topBit` down in its
// own scan: 3 x 64 x (topBit + 1) scans. A top bit of 10, the highest the encoder accepts for
// 8-bit samples, makes the longest script there is.
Bytes ProgressiveByEveryBit(int width, int height, int topBit) {
  constexpr int kComponents = 3;
  std::vector<jpeg_scan_info> script;
  for (int c = 0; c < kComponents; ++c) {
    for (int band = 0; band < 64; ++band) {
      for (int bit = topBit; bit >= 0; --bit) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = c;
        scan.Ss = band;
        scan.Se = band;
        scan.Ah = bit == topBit ? 0 : bit + 1;
        scan.Al = bit;
        script.push_back(scan);
      }
    }
  }
  return EncodeJpegAs(width, height, kComponents, TestCard(JpegKind::Baseline444, width, height),
                      [&](jpeg_compress_struct& cinfo) {
                        cinfo.scan_info = script.data();
                        cinfo.num_scans = static_cast<int>(script.size());
                      });
}

// Three codes of length 1 where only two exist, the table's other lengths shortened to keep its
// size: the segment still parses, but no decoder can build codes from it.
void CorruptHuffmanTable(Bytes& bytes, int n) {
  const std::size_t table = FindMarker(bytes, 0xC4, n);
  if (table == std::string::npos) std::abort();
  // marker, length, class and id, then the sixteen counts of codes by length
  std::uint8_t* counts = &bytes.at(table + 5);
  int deficit = 3 - counts[0];
  counts[0] = 3;
  for (int length = 1; length < 16 && deficit > 0; ++length) {
    const int taken = std::min<int>(counts[length], deficit);
    counts[length] = static_cast<std::uint8_t>(counts[length] - taken);
    deficit -= taken;
  }
  if (deficit != 0) std::abort();
}

void PutBig32(Bytes& bytes, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PngChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig32(png,
           static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

BadFile JpegHugeSizeTinyData() {
  Bytes bytes = Card(JpegKind::Baseline420, 47, 33);
  SetJpegSize(bytes, 16384, 16384);
  return {"huge.jpg", bytes};
}

BadFile JpegThousandsOfScans() { return {"scans.jpg", ProgressiveByEveryBit(136, 96, 10)}; }

Bytes JpegFewScans() { return ProgressiveByEveryBit(136, 96, 1); }

BadFile JpegCorruptHuffmanTable() {
  Bytes bytes = Card(JpegKind::Baseline420, 136, 96);
  CorruptHuffmanTable(bytes, 0);
  return {"huffman.jpg", bytes};
}

BadFile JpegCorruptHuffmanTableLater() {
  Bytes bytes = Card(JpegKind::Progressive, 136, 96);
  CorruptHuffmanTable(bytes, 3);  // a table that comes between scans
  return {"huffman_later.jpg", bytes};
}

BadFile BmpHugeSizeTinyData() {
  Bytes bytes = BmpHeadersOnly(16384, 16384);
  bytes.resize(bytes.size() + 16384 * 3, 0x80);
  return {"huge.bmp", bytes};
}

BadFile BmpRleHugeSizeTinyData() {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 4, 4).bytes;
  bytes.resize(14 + 40 + 256 * 4);
  Put32(bytes, 18, 16000);
  Put32(bytes, 22, 16000);
  Put32(bytes, 30, 1);  // RLE8
  Put32(bytes, 34, 2);  // two bytes of data: the end-of-picture escape
  bytes.insert(bytes.end(), {0, 1});
  return {"rle.bmp", bytes};
}

BadFile BmpPaletteTooLarge() {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 136, 96).bytes;
  Put32(bytes, 46, 70000);
  return {"palette_large.bmp", bytes};
}

BadFile BmpPaletteTooSmall() {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 136, 96).bytes;
  Put32(bytes, 46, 2);
  return {"palette_small.bmp", bytes};
}

BadFile BmpOffsetPastTheEnd() {
  Bytes bytes = MakeBmp(BmpKind::Bits24, false, 136, 96).bytes;
  Put32(bytes, 10, static_cast<std::uint32_t>(bytes.size()) + 1000);
  return {"offset_past.bmp", bytes};
}

BadFile BmpOffsetIntoTheHeader() {
  Bytes bytes = MakeBmp(BmpKind::Bits24, false, 136, 96).bytes;
  Put32(bytes, 10, 0);
  return {"offset_zero.bmp", bytes};
}

BadFile PngHugeSizeTinyData() {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBig32(header, 16384);
  PutBig32(header, 16384);
  header.insert(header.end(), {16, 6, 0, 0, 0});  // 16 bits, RGBA, deflate, no filter change, flat
  PngChunk(png, "IHDR", header);
  // Enough bytes that the file could hold 16384 x 16384 pixels of one bit a pixel at deflate's
  // best.
  Bytes comment(20000, 'x');
  const std::string keyword("Comment", 8);  // with its zero byte
  std::copy(keyword.begin(), keyword.end(), comment.begin());
  PngChunk(png, "tEXt", comment);
  const Bytes row = {0, 0, 0, 0};
  Bytes packed(64);
  uLongf packedSize = packed.size();
  compress(packed.data(), &packedSize, row.data(), row.size());
  packed.resize(packedSize);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", {});
  return {"huge.png", png};
}

BadFile TextNamedJpg() {
  const std::string text = "This is a text file, not a picture.\n";
  return {"notes.jpg", Bytes(text.begin(), text.end())};
}

BadFile EmptyJpg() { return {"empty.jpg", {}}; }

BadFile JpegNamedBmp() { return {"photo.bmp", GoodJpeg()}; }

BadFile TruncatedBmp() {
  Bytes bytes = MakeBmp(BmpKind::Bits24, false, 136, 96).bytes;
  bytes.resize(bytes.size() / 2);
  return {"truncated.bmp", bytes};
}

BadFile ZektrelBadHeader() {
  const std::string bytes = EncodeZektrel(LevelImage(), std::nullopt);
  Bytes bad(bytes.begin(), bytes.end());
  bad[0] = 33;  // rows of 33 bytes: more than 128 pixels
  return {"bad_header.zkt", bad};
}

BadFile ZektrelCutInPixels() {
  LevelImage image;
  for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, 0, 0);
  const std::string bytes = EncodeZektrel(image, std::string("text"));
  return {"cut.zkt", Bytes(bytes.begin(), bytes.begin() + 1000)};
}

Bytes GoodJpeg() { return Card(JpegKind::Baseline420, 136, 96); }

}  // namespace zektrel::test
