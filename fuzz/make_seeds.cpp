// Writes the seed corpora: small valid files of each kind, made by the project's own writers
// (the Zektrel encoder, the test fixtures' JPEG and BMP writers, Qt's PNG writer), and the known
// attacks of the hardening tests as regression inputs, each picture behind the two settings bytes
// its fuzz target reads first. Run: make_fuzz_seeds fuzz
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>  // needs FILE and size_t declared before it
// clang-format on

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "datafile/text.h"
#include "datafile/zektrel_format.h"
#include "engine/setting_tables.h"
#include "fuzz/source_input.h"
#include "source/source_formats.h"
#include "tests/hardening/bad_files.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/exif_fixtures.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Replaces a file that is already there and makes missing folders first. A stream that failed to
// open stays failed through the write, so the one test after it covers both cases, and the program
// ends with status 1 rather than going on with an incomplete corpus.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// The picture is copied by its iterator range, so zero bytes inside it are kept, where a C string
// would end at the first one.
void WritePicture(const fs::path& path, const ConversionSettings& settings, const Bytes& picture) {
  Write(path, fuzz::SettingsBytes(settings) + std::string(picture.begin(), picture.end()));
}

// The settings of the rows at these positions of the setting tables.
ConversionSettings Settings(int anchor, int gray, int level, int brightness) {
  // The values are given by position, so their order must match the fields of ConversionSettings.
  // The indices are not checked against the tables, and reordering a table's rows changes which
  // settings the seeds carry.
  return {kAnchors.rows[anchor].value, kGrayMethods.rows[gray].value,
          kLevelMethods.rows[level].value, brightness};
}

// Stripes 8 pixels wide that run through all four levels and repeat every 32 pixels. At x + y = 20
// the stripe is 20 / 8 % 4 = 2, which gives level 170.
LevelImage Diagonals() {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      image.Set(x, y, static_cast<std::uint8_t>(85 * ((x + y) / 8 % 4)));
    }
  }
  return image;
}

// These files go through Write, not WritePicture: the Zektrel target parses its input from the
// first byte, so settings bytes in front would be taken for the header.
void ZektrelSeeds(const fs::path& dir) {
  const LevelImage diagonals = Diagonals();
  const std::string text = Utf8ToCp932("表紙\r\nP/ECE のための絵\r\n");
  Write(dir / "white_no_text.zkt", EncodeZektrel(LevelImage(), std::nullopt));
  Write(dir / "diagonals_with_text.zkt", EncodeZektrel(diagonals, text));
  // A smaller picture made from the full one: two header bytes and 16 * 44 = 704 pixel bytes are
  // kept, and the header is then rewritten to 16 bytes a row and 44 rows. The text has to follow
  // directly, since the pixels now end at byte 706.
  std::string small = EncodeZektrel(diagonals, std::nullopt).substr(0, 2 + 16 * 44);
  small[0] = 16;
  small[1] = 44;
  Write(dir / "header_16x44_with_text.zkt", small + text);
  Write(dir / "cut_in_pixels.zkt", EncodeZektrel(diagonals, std::nullopt).substr(0, 1000));
  // The 4200 letters pass the 4095 of the file's name before the zero byte is reached, and the "b"
  // puts data behind that zero. The zero is appended as a single character, because a string
  // literal would stop at it.
  Write(dir / "text_beyond_4095.zkt",
        EncodeZektrel(diagonals, std::nullopt) + std::string(4200, 'a') + '\0' + "b");
}

// The defaults give a baseline colour file with subsampled chroma and no restart markers.
// JpegSeeds names just the fields that differ, and designated initializers must keep the order in
// which the fields are declared here.
struct JpegOptions {
  bool gray = false;
  bool progressive = false;
  bool arithmetic = false;
  bool optimize = false;
  bool fullChroma = false;
  int restartRows = 0;
};

// The variants the fixtures' writer does not make.
Bytes EncodeJpeg(int width, int height, const JpegOptions& options) {
  // The samples must have as many components per pixel as the count passed to EncodeJpegAs, so
  // both follow options.gray.
  const Bytes samples = test::TestCard(
      options.gray ? test::JpegKind::Gray : test::JpegKind::Baseline420, width, height);
  return test::EncodeJpegAs(width, height, options.gray ? 1 : 3, samples,
                            [&](jpeg_compress_struct& cinfo) {
                              // libjpeg accepts these calls only before compression starts, so
                              // EncodeJpegAs has to run this function after the defaults are set
                              // and before the first row is written.
                              jpeg_set_quality(&cinfo, 75, TRUE);
                              if (options.progressive) jpeg_simple_progression(&cinfo);
                              cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
                              cinfo.optimize_coding = options.optimize ? TRUE : FALSE;
                              // Counted in rows of MCUs, not pixel rows: 1 puts a restart after
                              // each MCU row, and 0 leaves restarts off.
                              cinfo.restart_in_rows = options.restartRows;
                              // libjpeg samples luma 2 x 2 against chroma 1 x 1 by default.
                              // Lowering luma to 1 x 1 makes all three components equal, which is
                              // 4:4:4. A gray file has no chroma to match.
                              if (options.fullChroma && !options.gray) {
                                cinfo.comp_info[0].h_samp_factor = 1;
                                cinfo.comp_info[0].v_samp_factor = 1;
                              }
                            });
}

// Settings change along with the encoding, so the seeds also spread over anchors, gray methods and
// level methods. Brightness runs from 60 to 200, the highest value the settings check accepts.
void JpegSeeds(const fs::path& dir) {
  WritePicture(dir / "baseline420_136x96.jpg", Settings(0, 0, 0, 100), EncodeJpeg(136, 96, {}));
  WritePicture(dir / "progressive_136x96.jpg", Settings(1, 1, 1, 150),
               EncodeJpeg(136, 96, {.progressive = true}));
  WritePicture(dir / "gray_progressive_96x136.jpg", Settings(2, 0, 2, 80),
               EncodeJpeg(96, 136, {.gray = true, .progressive = true}));
  WritePicture(dir / "gray_128x88.jpg", Settings(0, 1, 2, 200),
               EncodeJpeg(128, 88, {.gray = true}));
  WritePicture(dir / "arithmetic_136x96.jpg", Settings(0, 0, 1, 100),
               EncodeJpeg(136, 96, {.arithmetic = true}));
  WritePicture(dir / "arithmetic_progressive_136x96.jpg", Settings(1, 0, 0, 60),
               EncodeJpeg(136, 96, {.progressive = true, .arithmetic = true}));
  WritePicture(dir / "restarts_optimized_444_136x96.jpg", Settings(2, 1, 0, 100),
               EncodeJpeg(136, 96, {.optimize = true, .fullChroma = true, .restartRows = 1}));
  // Exactly twice 128 x 88 on each side, while the next seed is smaller than 128 x 88 on both.
  WritePicture(dir / "window_above_256x176.jpg", Settings(0, 0, 0, 100),
               EncodeJpeg(256, 176, {.gray = true, .optimize = true}));
  WritePicture(dir / "too_small_47x33.jpg", Settings(0, 0, 0, 100), EncodeJpeg(47, 33, {}));
  // Tagged to be turned a quarter and mirrored: the stored rows are reduced band by band.
  const auto tagged = [](const Bytes& jpeg, int orientation) {
    const std::string bytes = test::TaggedJpeg(std::string(jpeg.begin(), jpeg.end()), orientation);
    return Bytes(bytes.begin(), bytes.end());
  };
  WritePicture(dir / "orientation6_136x96.jpg", Settings(0, 0, 2, 137),
               tagged(EncodeJpeg(136, 96, {}), 6));
  // Orientations 6 and 7 both swap the sides, so this stored 96 x 136 picture is shown as 136 x
  // 96, and the one before it the other way round.
  WritePicture(dir / "orientation7_progressive_96x136.jpg", Settings(1, 1, 0, 100),
               tagged(EncodeJpeg(96, 136, {.progressive = true}), 7));
  // Four components: one large enough to convert, the others only decoded.
  for (test::JpegKind kind :
       {test::JpegKind::Cmyk, test::JpegKind::AdobeCmyk, test::JpegKind::Ycck}) {
    const int width = kind == test::JpegKind::Ycck ? 128 : 40;
    const int height = kind == test::JpegKind::Ycck ? 88 : 30;
    WritePicture(dir / (test::JpegKindName(kind) + "_" + std::to_string(width) + "x" +
                        std::to_string(height) + ".jpg"),
                 Settings(0, 0, 0, 100),
                 test::EncodeJpeg(kind, width, height, test::TestCard(kind, width, height)));
  }
}

// Run-length BMP, which the fixtures do not write: each row as runs of two alternating colours
// with one literal stretch, ended by the end-of-line escape.
Bytes Rle8Bmp(int width, int height) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    // A literal stretch is written as a zero and its length. Lengths 0, 1 and 2 after a zero are
    // escapes in RLE8 (end of line, end of bitmap, move), so width must be at least 3 for this to
    // be read as pixels.
    const int literal = std::min(width, 5);
    data.insert(data.end(), {0, static_cast<std::uint8_t>(literal)});
    for (int i = 0; i < literal; ++i) data.push_back(static_cast<std::uint8_t>((y + i) % 16));
    if (literal % 2) data.push_back(0);  // literal runs end on a 16-bit boundary
    x += literal;
    while (x < width) {
      // Runs are 1 to 40 pixels long, which fits the one-byte count, and the minimum ends the last
      // one exactly at the row's edge. In row 0 of a 130-pixel picture x goes 5, 11, 23, 47, 55,
      // 71, 103, 127, 130.
      const int run = std::min(width - x, 1 + (x + y) % 40);
      // The colour index is taken modulo 16 because the palette below has 16 entries.
      data.insert(data.end(), {static_cast<std::uint8_t>(run), static_cast<std::uint8_t>(x % 16)});
      x += run;
    }
    data.insert(data.end(), {0, 0});
  }
  // The end-of-bitmap escape, after the end-of-line escape of the last row.
  data.insert(data.end(), {0, 1});
  // BMP numbers are little-endian whatever the machine: 118 is written as the bytes 118, 0, 0, 0.
  auto put32 = [](Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [](Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // File header, info header and 16 palette entries of 4 bytes: the pixel data starts at byte 118.
  // Changing the palette's size means changing this, the colour count and the palette loop
  // together.
  const std::uint32_t offset = 14 + 40 + 16 * 4;
  Bytes bmp = {'B', 'M'};
  put32(bmp, offset + static_cast<std::uint32_t>(data.size()));
  put32(bmp, 0);
  put32(bmp, offset);
  put32(bmp, 40);
  put32(bmp, static_cast<std::uint32_t>(width));
  // A positive height means the rows are stored bottom-up, so row 0 of the loop above is the
  // lowest row of the picture. Run-length BMP allows no top-down order.
  put32(bmp, static_cast<std::uint32_t>(height));
  put16(bmp, 1);
  put16(bmp, 8);
  put32(bmp, 1);  // RLE8
  // Uncompressed files may leave the image size at 0, but run-length data must state it, so data
  // has to be complete before the header is written.
  put32(bmp, static_cast<std::uint32_t>(data.size()));
  put32(bmp, 2835);
  put32(bmp, 2835);
  put32(bmp, 16);
  put32(bmp, 0);
  // Each entry is blue, green, red and a zero byte. Only blue varies, from 0 to 240 in steps of
  // 16.
  for (int i = 0; i < 16; ++i)
    bmp.insert(bmp.end(), {static_cast<std::uint8_t>(i * 16), 80, 200, 0});
  bmp.insert(bmp.end(), data.begin(), data.end());
  return bmp;
}

void BmpSeeds(const fs::path& dir) {
  using test::BmpKind;
  const std::pair<const char*, BmpKind> kinds[] = {{"bits1", BmpKind::Bits1},
                                                   {"bits4", BmpKind::Bits4},
                                                   {"bits8", BmpKind::Bits8},
                                                   {"bits16", BmpKind::Bits16},
                                                   {"bits16_565", BmpKind::Bits16Masks565},
                                                   {"bits24", BmpKind::Bits24},
                                                   {"bits32", BmpKind::Bits32},
                                                   {"bits32_v5_alpha", BmpKind::Bits32V5Alpha}};
  int variant = 0;
  for (const auto& [name, kind] : kinds) {
    // The remainders walk through the first rows of each table. The gray method and the flag
    // passed to MakeBmp change together: variant 5 takes anchor 2, gray method 1 and level method
    // 2, with the flag true.
    const ConversionSettings settings = Settings(variant % 3, variant % 2, variant % 3, 100);
    // The size in the name is plain text, while the picture takes MakeBmp's default size, so the
    // two have to be changed together.
    WritePicture(dir / (std::string(name) + "_13x7.bmp"), settings,
                 test::MakeBmp(kind, variant % 2 == 1).bytes);
    ++variant;
  }
  // The last three files are at least 128 x 88, unlike the 13 x 7 ones above.
  WritePicture(dir / "bits1_136x96.bmp", Settings(0, 0, 2, 100),
               test::MakeBmp(BmpKind::Bits1, false, 136, 96).bytes);
  WritePicture(dir / "bits4_top_down_128x88.bmp", Settings(1, 1, 1, 120),
               test::MakeBmp(BmpKind::Bits4, true, 128, 88).bytes);
  WritePicture(dir / "rle8_130x90.bmp", Settings(2, 0, 0, 100), Rle8Bmp(130, 90));
}

// The buffer writes straight into bytes and must be open before save is called. A failed save ends
// the program, so no empty seed is written.
Bytes Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) std::exit(1);
  return {bytes.begin(), bytes.end()};
}

// Red rises to the right, green rises downwards, and alpha steps through 255, 195, 135 and 75
// along the diagonals. Alpha never reaches 0, so no pixel is fully transparent.
QImage Card(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(
          x, y, qRgba(x * 255 / width, y * 255 / height, (x * y) % 256, 255 - (x + y) % 4 * 60));
    }
  }
  return image;
}

void PngSeeds(const fs::path& dir) {
  const QImage card = Card(13, 7);
  const std::pair<const char*, QImage::Format> formats[] = {
      {"rgb888", QImage::Format_RGB888},      {"argb32", QImage::Format_ARGB32},
      {"rgba64", QImage::Format_RGBA64},      {"gray8", QImage::Format_Grayscale8},
      {"gray16", QImage::Format_Grayscale16}, {"indexed8", QImage::Format_Indexed8},
      {"mono", QImage::Format_Mono}};
  int variant = 0;
  for (const auto& [name, format] : formats) {
    // Every format is converted from the same card, so these files differ in pixel format rather
    // than in subject. Brightness goes from 90 to 96, one value for each of the seven formats.
    WritePicture(dir / (std::string(name) + "_13x7.png"),
                 Settings(variant % 3, variant % 2, variant % 3, 90 + variant),
                 Png(card.convertToFormat(format)));
    ++variant;
  }
  WritePicture(dir / "gray8_136x96.png", Settings(0, 0, 2, 100),
               Png(Card(136, 96).convertToFormat(QImage::Format_Grayscale8)));
  WritePicture(dir / "argb32_128x88.png", Settings(2, 1, 1, 100), Png(Card(128, 88)));
  // Stored upright because orientation 8 is a quarter turn: the picture is shown as 136 x 96.
  const Bytes plain = Png(Card(96, 136));
  const std::string tagged = test::TaggedPng(std::string(plain.begin(), plain.end()), 8);
  WritePicture(dir / "orientation8_96x136.png", Settings(0, 1, 2, 90),
               Bytes(tagged.begin(), tagged.end()));
}

void AttackInputs(const fs::path& regressions) {
  using Make = test::BadFile (*)();
  // Each picture attack with the plainest settings, in the folder of its reader.
  const auto pictures = [&](const char* folder, std::initializer_list<Make> makes) {
    for (const Make make : makes) {
      // The list holds functions, not finished files, so each file is built here and released
      // before the next one is made.
      const test::BadFile file = make();
      WritePicture(regressions / folder / ("attack_" + file.name), Settings(0, 0, 0, 100),
                   file.bytes);
    }
  };
  pictures("jpeg",
           {test::JpegHugeSizeTinyData, test::JpegThousandsOfScans, test::JpegCorruptHuffmanTable,
            test::JpegCorruptHuffmanTableLater, test::TextNamedJpg, test::EmptyJpg,
            test::JpegScanFlood, test::JpegProgressiveCutShort, test::JpegArithmeticProgressive,
            test::JpegScanComponentMismatch, test::JpegTooWide, test::JpegUnsupportedSampling,
            test::JpegTwelveBit, test::JpegLossless, test::JpegHierarchical});
  pictures("bmp",
           {test::BmpHugeSizeTinyData, test::BmpRleHugeSizeTinyData, test::BmpPaletteTooLarge,
            test::BmpPaletteTooSmall, test::BmpOffsetPastTheEnd, test::BmpOffsetIntoTheHeader,
            test::JpegNamedBmp, test::TruncatedBmp, test::BmpRleBomb, test::BmpOneBitWith256Colours,
            test::BmpCompressedAsJpeg, test::BmpCompressedAsPng, test::Bmp64Bit, test::BmpZeroBits,
            test::BmpOverlappingMasks});
  pictures("tiff", {test::TiffBomb});
  pictures("gif", {test::GifBomb});
  pictures("webp", {test::WebpBomb});
  pictures("heif", {test::HeifBomb});
  pictures("avif", {test::AvifBomb});
  pictures("png", {test::PngHugeSizeTinyData, test::PngOneBitBomb, test::PngBadCrc,
                   test::PngTextBomb, test::PngLateTextBomb, test::PngExifBadCrc});
  // Written without settings bytes, like the other Zektrel inputs.
  for (const Make make : {test::ZektrelBadHeader, test::ZektrelCutInPixels}) {
    const test::BadFile file = make();
    Write(regressions / "zektrel" / ("attack_" + file.name),
          std::string(file.bytes.begin(), file.bytes.end()));
  }
}

// The committed fixture of each format the tests compare with its reference decode, whole and cut
// in half, into the corpus of its format (by content), each behind settings bytes of its own.
void FixtureSeeds(const fs::path& corpus) {
  std::vector<fs::path> fixtures;
  for (const auto& entry : fs::directory_iterator(ZEKTREL_SOURCE_FIXTURES)) {
    const std::string name = entry.path().filename().string();
    // The reference decodes and the scripts in the same folder are not inputs.
    if (!name.ends_with(".ref.png") && !name.ends_with(".sh")) fixtures.push_back(entry.path());
  }
  // Directory order is unspecified, and n picks the settings by position. Sorting gives each
  // fixture the same settings on every run over the same folder.
  std::sort(fixtures.begin(), fixtures.end());
  int n = 0;
  for (const fs::path& fixture : fixtures) {
    std::ifstream in(fixture, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const SourceFormat* format = SourceFormatOfBytes(bytes, nullptr);
    // A file of no known format is skipped without advancing n, so it does not shift the settings
    // of those after it.
    if (format == nullptr) continue;
    std::string kind(format->name);
    // Gives the folder names used by the other writers: "BMP" becomes "bmp", so these files join
    // the seeds made by BmpSeeds.
    std::transform(kind.begin(), kind.end(), kind.begin(), ::tolower);
    const fs::path dir = corpus / kind;
    // The level method goes through positions 0 to 6, so its table needs at least seven rows. With
    // remainders of 3, 2 and 7, a combination comes back only after 42 fixtures.
    WritePicture(dir / fixture.filename(), Settings(n % 3, n % 2, n % 7, 100), bytes);
    // The cut copy goes to the folder found from the whole file, so its own bytes need not be
    // recognised. An odd size rounds down: 1001 bytes leave 500.
    WritePicture(
        dir / ("cut_" + fixture.filename().string()), Settings(0, 0, 0, 100),
        Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    ++n;
  }
}

}  // namespace
}  // namespace zektrel

int main(int argc, char** argv) {
  // Wrong usage returns 2, while a failed write or PNG save exits with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FUZZ_DIR\n", argv[0]);
    return 2;
  }
  // Files from earlier runs are overwritten by name but never deleted, so a seed that is renamed
  // here leaves its old file behind.
  const std::filesystem::path corpus = std::filesystem::path(argv[1]) / "corpus";
  zektrel::ZektrelSeeds(corpus / "zektrel");
  zektrel::JpegSeeds(corpus / "jpeg");
  zektrel::BmpSeeds(corpus / "bmp");
  zektrel::PngSeeds(corpus / "png");
  // Takes the corpus root, not a format's folder, because it chooses the folder for each fixture
  // itself.
  zektrel::FixtureSeeds(corpus);
  zektrel::AttackInputs(std::filesystem::path(argv[1]) / "regressions");
  return 0;
}
