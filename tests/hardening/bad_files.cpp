/*
 * Builds, in memory, picture files that are damaged, cut short, oddly encoded or far larger in
 * their headers than in their data, with a few good ones beside them. Many begin as a valid file
 * from an encoder or fixture, whose size, count or checksum fields are then overwritten at fixed
 * offsets; the PNG files are put together chunk by chunk. Fields that hold a length must agree
 * with bytes added later, so the order of edits matters. Where a JPEG marker is not found the
 * program aborts, so a change in the encoder cannot quietly yield a file that tests something
 * else.
 */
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
#include "tests/source/exif_fixtures.h"
#include "tests/source/format_fixtures.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel::test {
namespace {

// Overwrites four bytes that must already exist, lowest byte first as BMP stores numbers: 16000,
// or 0x3E80, becomes 80 3E 00 00. `at` throws beyond the end.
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
        // A band of one coefficient. Band 0 is the DC coefficient, and libjpeg wants a component's
        // DC scan before its AC scans, which the loop's order gives.
        scan.Ss = band;
        scan.Se = band;
        // Ah is 0 in a band's first scan and afterwards the Al of the scan before. With a top bit
        // of 1 the pairs (Ah, Al) are (0, 1) and (1, 0).
        scan.Ah = bit == topBit ? 0 : bit + 1;
        scan.Al = bit;
        script.push_back(scan);
      }
    }
  }
  return EncodeJpegAs(width, height, kComponents, TestCard(JpegKind::Baseline444, width, height),
                      [&](jpeg_compress_struct& cinfo) {
                        // libjpeg keeps this pointer and does not copy the script, so `script`
                        // must live until the encoding has ended.
                        cinfo.scan_info = script.data();
                        cinfo.num_scans = static_cast<int>(script.size());
                      });
}

// Three codes of length 1 where only two exist, the table's other lengths shortened to keep its
// size: the segment still parses, but no decoder can build codes from it.
void CorruptHuffmanTable(Bytes& bytes, int n) {
  // `n` counts from zero, in the order the tables stand in the file.
  const std::size_t table = FindMarker(bytes, 0xC4, n);
  if (table == std::string::npos) std::abort();
  // marker, length, class and id, then the sixteen counts of codes by length
  std::uint8_t* counts = &bytes.at(table + 5);
  // How many codes the longer lengths must give up. Counts starting 0, 1, 5 have a deficit of 3:
  // length 2 gives its one, length 3 gives two, and the counts then start 3, 0, 3 with the same
  // sum.
  int deficit = 3 - counts[0];
  counts[0] = 3;
  for (int length = 1; length < 16 && deficit > 0; ++length) {
    const int taken = std::min<int>(counts[length], deficit);
    counts[length] = static_cast<std::uint8_t>(counts[length] - taken);
    deficit -= taken;
  }
  // The longer lengths held too few codes to make up for the added ones, so the segment's size
  // would no longer fit.
  if (deficit != 0) std::abort();
}

// Appends, highest byte first as PNG stores numbers, where Put32 overwrites in the opposite order.
void PutBig32(Bytes& bytes, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PngChunk(Bytes& png, const char* type, const Bytes& data) {
  // The length counts the data alone, while the CRC at the end covers the type and the data. That
  // is why those two are joined first.
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig32(png,
           static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The headers and colour table of a run-length 8-bit BMP, without its data.
Bytes Rle8Headers(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 4, 4).bytes;
  // Cuts the small picture's pixels off behind the file header (14), the info header (40) and 256
  // colours of 4 bytes: 1078 bytes stay. Callers append the data and set its size at offset 34.
  bytes.resize(14 + 40 + 256 * 4);
  Put32(bytes, 18, width);
  Put32(bytes, 22, height);
  Put32(bytes, 30, 1);  // RLE8
  return bytes;
}

// A progressive file of the given scans, its picture declared `width` x `height` afterwards.
Bytes ProgressiveAs(int components, std::vector<jpeg_scan_info> script, bool arithmetic) {
  return EncodeJpegAs(32, 32, components, Bytes(32 * 32 * components, 0x80),
                      [&](jpeg_compress_struct& cinfo) {
                        // All components at full size: libjpeg's default for colour would sample
                        // luminance 2 x 2.
                        for (int c = 0; c < components; ++c) {
                          cinfo.comp_info[c].h_samp_factor = 1;
                          cinfo.comp_info[c].v_samp_factor = 1;
                        }
                        // An empty script stands for libjpeg's own standard progression.
                        if (script.empty()) {
                          jpeg_simple_progression(&cinfo);
                        } else {
                          cinfo.scan_info = script.data();
                          cinfo.num_scans = static_cast<int>(script.size());
                        }
                        // Arithmetic coding has no Huffman tables to optimize, so the two flags
                        // are always opposite.
                        cinfo.arith_code = arithmetic ? TRUE : FALSE;
                        cinfo.optimize_coding = arithmetic ? FALSE : TRUE;
                      });
}

jpeg_scan_info Scan(std::initializer_list<int> components, int ss, int se, int ah, int al) {
  jpeg_scan_info scan{};
  // The count starts at zero and serves as the index, so it ends as the number of components
  // listed.
  for (const int c : components) scan.component_index[scan.comps_in_scan++] = c;
  scan.Ss = ss;
  scan.Se = se;
  scan.Ah = ah;
  scan.Al = al;
  return scan;
}

// The file up to `keep` bytes into its second scan: its header and first scan are whole.
Bytes CutInSecondScan(Bytes bytes, std::size_t keep) {
  const std::size_t second = FindMarker(bytes, 0xDA, 1);
  if (second == std::string::npos) std::abort();
  // `keep` counts from the scan's marker, so the scan's own header uses up part of it.
  bytes.resize(second + keep);
  return bytes;
}

Bytes Png(const Bytes& header, const Bytes& rows) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  PngChunk(png, "IHDR", header);
  // The bound leaves room for data that does not shrink. compress2 then replaces it with the size
  // really used, to which the buffer is trimmed.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9);
  packed.resize(packedSize);
  PngChunk(png, "IDAT", packed);
  PngChunk(png, "IEND", {});
  return png;
}

Bytes PngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                std::uint8_t colourType) {
  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
  // The three zeros are deflate, the standard filter method and no interlacing; with them the
  // header has its 13 bytes.
  header.insert(header.end(), {depth, colourType, 0, 0, 0});
  return header;
}

Bytes RgbPng(int width, int height) {
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // The casts wrap at 256, so column 300 has a red of 44.
      rows.insert(rows.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                               static_cast<std::uint8_t>(x + y)});
    }
  }
  return Png(PngHeader(width, height, 8, 2), rows);
}

}  // namespace

BadFile JpegScanFlood() {
  // The DC coefficient, then the AC coefficients without their lowest bit, then the refinement
  // that adds this bit. The last scan is the one repeated below.
  Bytes bytes = ProgressiveAs(
      1, {Scan({0}, 0, 0, 0, 0), Scan({0}, 1, 63, 0, 1), Scan({0}, 1, 63, 1, 0)}, false);
  // Changes the declared size alone: the data still comes from 32 x 32 pixels, but the frame now
  // spans 256 x 256 blocks.
  SetJpegSize(bytes, 2048, 2048);
  // The decoder takes a repeated refinement with a warning; each repeat is one more pass.
  const std::size_t last = FindMarker(bytes, 0xDA, 2);
  const std::size_t end = bytes.size() - 2;  // the end-of-image marker
  if (last == std::string::npos || bytes[end + 1] != 0xD9) std::abort();
  // A copy, because inserting into `bytes` a range of itself would read through invalid iterators.
  const Bytes scan(bytes.begin() + last, bytes.begin() + end);
  // Each copy goes in before the end-of-image marker, and `end` keeps its meaning as every copy is
  // the same. With the three original scans the file has 501.
  for (int i = 0; i < 498; ++i) bytes.insert(bytes.begin() + end, scan.begin(), scan.end());
  return {"flood.jpg", bytes};
}

BadFile JpegProgressiveCutShort() {
  Bytes bytes = CutInSecondScan(ProgressiveAs(3, {}, false), 40);
  SetJpegSize(bytes, 16384, 16384);
  // Fills up with zeros behind the cut. The file has 17000 bytes, while its header declares
  // 268,435,456 pixels.
  bytes.resize(17000, 0);
  return {"cut_progressive.jpg", bytes};
}

BadFile JpegArithmeticProgressive() {
  Bytes bytes = CutInSecondScan(ProgressiveAs(3, {}, true), 40);
  const std::size_t frame = FindMarker(bytes, 0xCA);  // progressive, arithmetic-coded
  if (frame == std::string::npos) std::abort();
  // Behind the marker come two bytes of length and one of precision, so the height lies at 5 and
  // the width at 7.
  for (const std::size_t at : {frame + 5, frame + 7}) {
    bytes.at(at) = 0x40;  // 16384, height then width
    bytes.at(at + 1) = 0;
  }
  bytes.resize(17000, 0);
  return {"arithmetic.jpg", bytes};
}

BadFile JpegScanComponentMismatch() {
  // Each scan holds all 64 coefficients of one component, from which libjpeg writes a sequential
  // file and not a progressive one. After the cut the first component is whole, the second begun
  // and the third absent.
  Bytes bytes = ProgressiveAs(
      3, {Scan({0}, 0, 63, 0, 0), Scan({1}, 0, 63, 0, 0), Scan({2}, 0, 63, 0, 0)}, false);
  bytes = CutInSecondScan(bytes, 40);
  SetJpegSize(bytes, 16384, 16384);
  bytes.resize(17000, 0);
  return {"one_component_scan.jpg", bytes};
}

BadFile JpegTooWide() {
  Bytes bytes = Card(JpegKind::Baseline420, 47, 33);
  // 65535 is the most the 16-bit field can hold. With 16 rows the picture has just 1,048,560
  // pixels, so it is the width that stands out and not the area.
  SetJpegSize(bytes, 65535, 16);
  return {"wide.jpg", bytes};
}

// A good JPEG whose frame header says otherwise: marker `frameType`, `precision` bits.
Bytes WithFrame(std::uint8_t frameType, std::uint8_t precision) {
  Bytes bytes = Card(JpegKind::Baseline420, 136, 96);
  const std::size_t frame = FindMarker(bytes, 0xC0);
  if (frame == std::string::npos) std::abort();
  // The tables and the coded data stay those of the baseline file; a reader that judges by the
  // frame header never gets to them.
  bytes.at(frame + 1) = frameType;
  bytes.at(frame + 4) = precision;
  return bytes;
}

// In the JPEG standard 0xC1 is extended sequential, which allows 12 bits, 0xC3 is lossless, and
// 0xC5 is a differential frame as used in hierarchical files.
BadFile JpegTwelveBit() { return {"twelve_bit.jpg", WithFrame(0xC1, 12)}; }
BadFile JpegLossless() { return {"lossless.jpg", WithFrame(0xC3, 8)}; }
BadFile JpegHierarchical() { return {"hierarchical.jpg", WithFrame(0xC5, 8)}; }

// A good 24-bit BMP with its bits a pixel and compression set to these.
Bytes BmpEncodedAs(std::uint16_t bits, std::uint32_t compression) {
  Bytes bytes = MakeBmp(BmpKind::Bits24, false, 136, 96).bytes;
  bytes.at(28) = static_cast<std::uint8_t>(bits);
  bytes.at(29) = static_cast<std::uint8_t>(bits >> 8);
  for (int i = 0; i < 4; ++i) bytes.at(30 + i) = static_cast<std::uint8_t>(compression >> 8 * i);
  return bytes;
}

// Compression 4 means an embedded JPEG and 5 an embedded PNG, and both go with a bit count of 0.
// Bmp64Bit and BmpZeroBits below instead declare plain pixels, with a count that has no such
// meaning.
BadFile BmpCompressedAsJpeg() { return {"as_jpeg.bmp", BmpEncodedAs(0, 4)}; }
BadFile BmpCompressedAsPng() { return {"as_png.bmp", BmpEncodedAs(0, 5)}; }
BadFile Bmp64Bit() { return {"bits64.bmp", BmpEncodedAs(64, 0)}; }
BadFile BmpZeroBits() { return {"bits0.bmp", BmpEncodedAs(0, 0)}; }

BadFile BmpOverlappingMasks() {
  // The loop below changes the second byte of the green mask alone. With red F800 and green 07E0,
  // green becomes 87E0 and shares bit 15 with red.
  Bytes bytes = MakeBmp(BmpKind::Bits16Masks565, false, 136, 96).bytes;
  // After the 40-byte info header: red, green and blue masks; green takes red's top bit too.
  for (int i = 0; i < 4; ++i) bytes.at(58 + i) |= bytes.at(54 + i) & (i == 1 ? 0x80 : 0);
  return {"masks.bmp", bytes};
}

BadFile JpegUnsupportedSampling() {
  Bytes bytes = Card(JpegKind::Baseline420, 136, 96);
  const std::size_t frame = FindMarker(bytes, 0xC0);
  if (frame == std::string::npos) std::abort();
  // marker, length, precision, height, width, count; then id, sampling, table per component
  bytes.at(frame + 11) = 0x44;
  // Both colour components stay at 1 x 1 beside a luminance of 4 x 4. One interleaved unit would
  // take 16 + 1 + 1 = 18 blocks, where the standard allows ten.
  bytes.at(frame + 14) = 0x11;
  bytes.at(frame + 17) = 0x11;
  return {"sampling.jpg", bytes};
}

BadFile BmpRleBomb() {
  Bytes bytes = Rle8Headers(16000, 16000);
  // Runs of 255 pixels, two bytes each, then the end of the picture.
  Bytes runs;
  while (runs.size() < 16000) runs.insert(runs.end(), {255, 7});
  // The 8000 runs stand for 2,040,000 pixels of the 256,000,000 declared; the escape 0, 1 ends the
  // picture there.
  runs.insert(runs.end(), {0, 1});
  Put32(bytes, 34, static_cast<std::uint32_t>(runs.size()));
  bytes.insert(bytes.end(), runs.begin(), runs.end());
  // The file's size, set last because it has to include the runs just appended.
  Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
  return {"rle_bomb.bmp", bytes};
}

BadFile PngOneBitBomb() {
  constexpr std::uint32_t kSide = 16384;
  // A row is one filter byte and 2048 bytes of pixels, so 33,570,816 zero bytes are packed into a
  // small file.
  return {"one_bit.png", Png(PngHeader(kSide, kSide, 1, 0), Bytes(kSide * (1 + kSide / 8), 0))};
}

BadFile TiffBomb() { return {"bomb.tif", HugeTiff(EncodeTiff(TiffKind::Rgb8, 64, 48))}; }
BadFile GifBomb() { return {"bomb.gif", HugeGif(EncodeGif(64, 48))}; }
BadFile WebpBomb() { return {"bomb.webp", HugeWebp(EncodeWebp(WebpKind::Lossless, 64, 48))}; }
// The `ispe` property holds the picture's size in HEIF and AVIF alike, so one helper enlarges
// both.
BadFile HeifBomb() { return {"bomb.heic", HugeIspe(EncodeHeif(8, false, 64, 48))}; }
BadFile AvifBomb() {
  AvifPicture picture;
  picture.width = 64;
  picture.height = 48;
  return {"bomb.avif", HugeIspe(EncodeAvif(picture))};
}

BadFile PngBadCrc() {
  Bytes png = RgbPng(136, 96);
  // The signature takes 8 bytes, the chunk's length and type 8, its data 13: offset 29 is the
  // CRC's first byte. One flipped bit is enough, as the data stays the same.
  png.at(8 + 8 + 13) ^= 0x01;  // IHDR's CRC
  return {"bad_crc.png", png};
}

// `png` cut after its header, then a chunk of `type` that declares 2^31 - 1 bytes and ends
// with the file.
Bytes WithChunkBomb(Bytes png, std::size_t at, const char* type) {
  png.resize(at);
  PutBig32(png, 0x7FFFFFFF);
  png.insert(png.end(), type, type + 4);
  const std::string keyword = "Comment";
  png.insert(png.end(), keyword.begin(), keyword.end() + 1);  // and its zero
  png.resize(png.size() + 300, 'x');
  return png;
}

BadFile PngTextBomb() {
  // Each row is a filter byte and 136 gray pixels, hence 137. The cut at 33 lies behind the
  // signature (8) and the whole header chunk (4 + 4 + 13 + 4), so no pixel data remains.
  return {"text_bomb.png",
          WithChunkBomb(Png(PngHeader(136, 96, 8, 0), Bytes(96 * 137, 0)), 33, "tEXt")};
}

BadFile PngLateTextBomb() {
  // Noise deflates to more than the 64 kB the header check reads: the chunk lies past them.
  Bytes rows;
  // A fixed start gives the same file on every run. The top byte is used because the low bits of
  // such a generator repeat after short periods.
  std::uint32_t noise = 1;
  for (int y = 0; y < 96; ++y) {
    rows.push_back(0);
    for (int x = 0; x < 3 * 300; ++x) {
      noise = noise * 1664525u + 1013904223u;
      rows.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
  }
  const Bytes png = Png(PngHeader(300, 96, 8, 2), rows);
  // The closing IEND chunk has no data and so takes 12 bytes: length, type and CRC. The bomb takes
  // its place, behind all the pixel data.
  return {"late_bomb.png", WithChunkBomb(png, png.size() - 12, "zTXt")};
}

BadFile PngExifBadCrc() {
  const Bytes plain = RgbPng(136, 96);
  std::string tagged = TaggedPng(std::string(plain.begin(), plain.end()), 6);
  std::uint32_t length = 0;
  // The eXIf chunk follows the header chunk directly, at offset 33. Its length is read from the
  // file, since the position of its CRC depends on it.
  for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<std::uint8_t>(tagged.at(33 + i));
  tagged.at(33 + 8 + length + 3) ^= 0x01;  // the eXIf chunk's CRC
  return {"bad_exif.png", Bytes(tagged.begin(), tagged.end())};
}

Bytes PngOf(int width, int height, int depth, int colourType, bool transparent) {
  // Type 2 is RGB, 4 gray with alpha, 6 RGB with alpha; gray (0) and palette (3) have one channel.
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // Rounded up to whole bytes: 10 gray pixels of 1 bit take (10 + 7) / 8 = 2 bytes. The cast comes
  // first so that the product is not computed in `int`.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
  Bytes rows;
  std::uint32_t noise = 7;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::size_t x = 0; x < rowBytes; ++x) {
      noise = noise * 1664525u + 1013904223u;
      rows.push_back(static_cast<std::uint8_t>(noise >> 24));
    }
  }
  Bytes png =
      Png(PngHeader(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                    static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType)),
          rows);
  // The chunks between the header and the data.
  Bytes between;
  // All 256 entries are given, so every byte of the noise is a valid index at 8 bits a pixel.
  if (colourType == 3) {
    Bytes palette;
    for (int i = 0; i < 256; ++i)
      palette.insert(palette.end(), {std::uint8_t(i), 7, std::uint8_t(255 - i)});
    PngChunk(between, "PLTE", palette);
  }
  if (transparent) {
    // A palette gets one alpha, 128, for each entry. Otherwise the chunk names one transparent
    // colour, of 6 bytes for RGB and 2 for gray. PNG does not allow it with types 4 and 6, so
    // `transparent` is for the types without alpha.
    PngChunk(between, "tRNS",
             colourType == 3 ? Bytes(256, 128) : Bytes(colourType == 2 ? 6 : 2, 0));
  }
  // PNG wants the palette before the transparency and both before the pixel data; 33 is the end of
  // the header chunk.
  png.insert(png.begin() + 33, between.begin(), between.end());
  return png;
}

BadFile PngThinWide() {
  constexpr std::uint32_t kWidth = 1'000'000;
  // The extra byte in front is the row's filter type, left at zero for none.
  Bytes row(1 + kWidth);
  for (std::uint32_t x = 0; x < kWidth; ++x) row[1 + x] = static_cast<std::uint8_t>(x);
  return {"thin_wide.png", Png(PngHeader(kWidth, 1, 8, 0), row)};
}

BadFile PngThinTall() {
  constexpr std::uint32_t kHeight = 1'000'000;
  Bytes rows;
  // Every row needs a filter byte of its own, so this picture unpacks to two bytes a pixel, twice
  // the wide one.
  for (std::uint32_t y = 0; y < kHeight; ++y)
    rows.insert(rows.end(), {0, static_cast<std::uint8_t>(y)});
  return {"thin_tall.png", Png(PngHeader(1, kHeight, 8, 0), rows)};
}

BadFile BmpOneBitWith256Colours() {
  Bytes bytes = MakeBmp(BmpKind::Bits1, false, 136, 96).bytes;
  // The low two bytes of the offset are enough for headers this short.
  const std::uint32_t offset = bytes[10] | bytes[11] << 8;
  // 254 more table entries between the two there are and the pixels.
  const Bytes more(254 * 4, 0x40);
  bytes.insert(bytes.begin() + offset, more.begin(), more.end());
  // The pixels have moved back by the 1016 bytes inserted, so their offset, the file's size and
  // the number of colours must all follow; otherwise the new entries would be read as pixels.
  Put32(bytes, 10, offset + static_cast<std::uint32_t>(more.size()));
  Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
  Put32(bytes, 46, 256);
  return {"one_bit_256.bmp", bytes};
}

BadFile FifoNamedJpg() { return {"fifo.jpg", {}, true}; }
BadFile FifoNamedZkt() { return {"fifo.zkt", {}, true}; }

BadFile BmpRealisticSize() {
  return {"photo.bmp", MakeBmp(BmpKind::Bits24, false, 1200, 900).bytes};
}

BadFile PngRealisticSize() { return {"photo.png", RgbPng(1200, 900)}; }

BadFile JpegHugeSizeTinyData() {
  Bytes bytes = Card(JpegKind::Baseline420, 47, 33);
  SetJpegSize(bytes, 16384, 16384);
  return {"huge.jpg", bytes};
}

// 3 x 64 x 11 = 2112 scans for a picture of 136 x 96.
BadFile JpegThousandsOfScans() { return {"scans.jpg", ProgressiveByEveryBit(136, 96, 10)}; }

// The same script with two bits instead of eleven: 384 scans.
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
  // 49,152 bytes of data, which is 16384 pixels at three bytes each.
  bytes.resize(bytes.size() + 16384 * 3, 0x80);
  return {"huge.bmp", bytes};
}

BadFile BmpRleHugeSizeTinyData() {
  Bytes bytes = Rle8Headers(16000, 16000);
  Put32(bytes, 34, 2);  // two bytes of data: the end-of-picture escape
  bytes.insert(bytes.end(), {0, 1});
  return {"rle.bmp", bytes};
}

BadFile BmpPaletteTooLarge() {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 136, 96).bytes;
  // 70000 entries would take 280,000 bytes, while an index of 8 bits can reach no more than 256 of
  // them.
  Put32(bytes, 46, 70000);
  return {"palette_large.bmp", bytes};
}

BadFile BmpPaletteTooSmall() {
  Bytes bytes = MakeBmp(BmpKind::Bits8, false, 136, 96).bytes;
  // Two colours are declared for pixels whose 8-bit indices can go up to 255.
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
  // Offset 0 would have the pixels begin at the file's own signature.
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
  // Four bytes are all the data unpacks to, where one row of this picture needs a filter byte and
  // 131,072 bytes of pixels.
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
  // The headers still declare the full size, so the pixels run out partway.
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

BadFile JpegCutInItsScan() {
  Bytes bytes = GoodJpeg();
  // Half the file has to be more than the header and tables take, or the cut would fall before the
  // scan.
  bytes.resize(bytes.size() / 2);
  return {"cut.jpg", bytes};
}

BadFile JpegProgressiveCutInItsScans() {
  return {"cut_progressive.jpg", CutInSecondScan(Card(JpegKind::Progressive, 136, 96), 40)};
}

BadFile JpegRestartsCutInItsScan() {
  // A restart marker after every row of blocks gives a decoder places to pick up again, which the
  // plain file cut the same way does not have.
  Bytes bytes = EncodeJpegAs(136, 96, 3, TestCard(JpegKind::Baseline420, 136, 96),
                             [](jpeg_compress_struct& cinfo) { cinfo.restart_in_rows = 1; });
  bytes.resize(bytes.size() / 2);
  return {"cut_restarts.jpg", bytes};
}

BadFile JpegCutInItsHeader() {
  Bytes bytes = GoodJpeg();
  if (bytes.at(3) != 0xE0) std::abort();  // the JFIF segment first
  // The segment's length, at bytes 4 and 5, counts itself but not the marker, so the segment ends
  // at 4 + length. A length of 16 keeps 20 bytes, and no frame header is among them.
  bytes.resize(4 + (std::size_t{bytes.at(4)} << 8 | bytes.at(5)));
  return {"cut_header.jpg", bytes};
}

}  // namespace zektrel::test
