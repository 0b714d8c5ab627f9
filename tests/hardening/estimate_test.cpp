// What zkt holds at most while it converts a picture, against the estimate its admission uses:
// for every kind of pixel the readers choose a bitmap for, the estimate is never short.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "source/source_picture.h"
#include "tests/cli/run_zkt.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/scratch.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/format_fixtures.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel {
namespace {

// A table of picture kinds is run through one test that makes the same kind twice, once small and
// once large, and has zkt convert both as a separate program. The small run's memory peak is taken
// off the large run's, and what is left must not exceed the bytes EstimateSource gives for the
// large file. A row pairs a file name with a maker function, and the templates turn fixtures with
// differing arguments into makers of one shape. Files are written by forked children before zkt is
// spawned, so that making them does not raise the peaks measured later.
struct KindCase {
  std::string name;  // with the file's extension
  // A plain function pointer can carry no captured values, which is why depth, kind and
  // transparency are template arguments of the makers below.
  test::Bytes (*make)(int width, int height);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KindCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The colour types are PNG's own numbers: 0 gray, 2 RGB, 3 palette, 4 gray with alpha, 6 RGB with
// alpha.
template <int kDepth, int kColourType, bool kTransparent>
test::Bytes Png(int width, int height) {
  return test::PngOf(width, height, kDepth, kColourType, kTransparent);
}

template <test::BmpKind kKind>
test::Bytes Bmp(int width, int height) {
  return test::MakeBmp(kKind, false, width, height).bytes;
}

template <test::JpegKind kKind>
test::Bytes Jpeg(int width, int height) {
  // The card is drawn for the same kind and size it is encoded as, so both calls must be given the
  // same arguments.
  return test::EncodeJpeg(kKind, width, height, test::TestCard(kKind, width, height));
}

template <int kDepth, bool kAlpha>
test::Bytes Avif(int width, int height) {
  // Fields not set below keep AvifPicture's defaults.
  test::AvifPicture picture;
  picture.width = width;
  picture.height = height;
  picture.depth = kDepth;
  picture.alpha = kAlpha;
  return test::EncodeAvif(picture);
}

template <test::WebpKind kKind>
test::Bytes Webp(int width, int height) {
  return test::EncodeWebp(kKind, width, height);
}

template <test::TiffKind kKind>
test::Bytes Tiff(int width, int height) {
  return test::EncodeTiff(kKind, width, height);
}

test::Bytes Gif(int width, int height) { return test::EncodeGif(width, height); }

template <int kDepth, bool kAlpha>
test::Bytes Heif(int width, int height) {
  return test::EncodeHeif(kDepth, kAlpha, width, height);
}

class Estimate : public testing::TestWithParam<KindCase> {};

// The picture made and written by a child process: a spawned program's peak memory starts at the
// spawning one's (it runs in its memory until it execs), so this process stays as small as it is.
std::string WriteInChild(const test::Scratch& scratch, const std::string& name,
                         test::Bytes (*make)(int, int), int width, int height) {
  const pid_t child = fork();
  if (child == 0) {
    scratch.Write(name, make(width, height));
    // Ends the child at once: static destructors, exit handlers and scratch's destructor do not
    // run in it, and it never goes on into the rest of the test.
    _exit(0);
  }
  int status = 0;
  // Blocks until the child is done, so the file is complete before zkt is started on it.
  waitpid(child, &status, 0);
  // A child killed by a signal, as after an uncaught exception, fails the first half; the check is
  // not fatal, so the path is still returned.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return scratch.Path(name);
}

// Large enough that the picture's memory stands well above what zkt holds for a small picture
// of the same kind (the libraries, Qt's module), which is taken off what is measured.
TEST_P(Estimate, HoldsWhatZktTakesAtMost) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's red zones and shadow memory are no part of zkt's own";
#endif
  const KindCase& c = GetParam();
  const test::Scratch scratch;
  // 136 x 96 is 13,056 pixels against 4,800,000 in the large picture. At 4 bytes a pixel that
  // would be about 52 kB against 19.2 MB, so subtracting the small run takes away hardly any of
  // the picture's own memory.
  const std::string small = WriteInChild(scratch, "small." + c.name, c.make, 136, 96);
  const std::string large = WriteInChild(scratch, "large." + c.name, c.make, 2400, 2000);
  // The two runs have outputs of their own, so neither meets a file that is already there.
  const test::ZktRun base = test::RunZktBinary({"convert", small, "-o", scratch.Path("s.zkt")});
  const test::ZktRun run = test::RunZktBinary({"convert", large, "-o", scratch.Path("l.zkt")});
  // Both runs must have succeeded before their peaks mean anything: a conversion that stopped
  // early would hold little and pass the comparison.
  ASSERT_EQ(base.status, 0) << base.err;
  ASSERT_EQ(run.status, 0) << run.err;
  // zkt starts through a small relay (tests/cli/peak_relay.cpp), whose size is all that could
  // pass for zkt's own.
  if (!base.peakMeasured || !run.peakMeasured) {
    // If either peak is the relay's, the difference no longer describes zkt, so the case is
    // skipped rather than passed.
    GTEST_SKIP() << "zkt held no more than the relay that started it (" << base.peakKilobytes
                 << " kB)";
  }
  // Asked for after both runs, so whatever this call allocates in the test process cannot raise
  // the starting peak of a spawned zkt.
  const std::int64_t estimate = EstimateSource(large).streamedBytes;
  // Widened to 64 bits before the multiplication, so that peaks of 2 GB and more do not overflow.
  // A difference of 20,000 kB becomes 20,480,000 bytes, which the message below shows as 19 MB
  // because the shift rounds down.
  const std::int64_t taken = std::int64_t{run.peakKilobytes - base.peakKilobytes} * 1024;
  // The check is one-sided: an estimate that is too high passes, one that is a byte too low fails.
  EXPECT_LE(taken, estimate) << "took " << (taken >> 20) << " MB, estimated " << (estimate >> 20);
}

// A new row needs a name that is still unique once its dot is replaced; the extension is what
// keeps gray8.png and gray8.tif apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Estimate,
    testing::Values(
        KindCase{"gray1.png", Png<1, 0, false>}, KindCase{"gray1_trns.png", Png<1, 0, true>},
        KindCase{"gray8.png", Png<8, 0, false>}, KindCase{"gray8_trns.png", Png<8, 0, true>},
        KindCase{"gray16.png", Png<16, 0, false>}, KindCase{"gray16_trns.png", Png<16, 0, true>},
        KindCase{"rgb8.png", Png<8, 2, false>}, KindCase{"rgb8_trns.png", Png<8, 2, true>},
        KindCase{"rgb16.png", Png<16, 2, false>}, KindCase{"rgb16_trns.png", Png<16, 2, true>},
        KindCase{"palette8.png", Png<8, 3, false>}, KindCase{"palette8_trns.png", Png<8, 3, true>},
        KindCase{"palette4.png", Png<4, 3, false>}, KindCase{"gray_alpha8.png", Png<8, 4, false>},
        KindCase{"gray_alpha16.png", Png<16, 4, false>}, KindCase{"rgba8.png", Png<8, 6, false>},
        KindCase{"rgba16.png", Png<16, 6, false>}, KindCase{"bits1.bmp", Bmp<test::BmpKind::Bits1>},
        KindCase{"bits4.bmp", Bmp<test::BmpKind::Bits4>},
        KindCase{"bits8.bmp", Bmp<test::BmpKind::Bits8>},
        KindCase{"bits16.bmp", Bmp<test::BmpKind::Bits16>},
        KindCase{"bits16_565.bmp", Bmp<test::BmpKind::Bits16Masks565>},
        KindCase{"bits24.bmp", Bmp<test::BmpKind::Bits24>},
        KindCase{"bits32.bmp", Bmp<test::BmpKind::Bits32>},
        KindCase{"bits32_alpha.bmp", Bmp<test::BmpKind::Bits32V5Alpha>},
        KindCase{"baseline420.jpg", Jpeg<test::JpegKind::Baseline420>},
        KindCase{"baseline444.jpg", Jpeg<test::JpegKind::Baseline444>},
        KindCase{"progressive.jpg", Jpeg<test::JpegKind::Progressive>},
        KindCase{"gray.jpg", Jpeg<test::JpegKind::Gray>},
        KindCase{"cmyk.jpg", Jpeg<test::JpegKind::Cmyk>},
        KindCase{"ycck.jpg", Jpeg<test::JpegKind::Ycck>}, KindCase{"avif8.avif", Avif<8, false>},
        KindCase{"avif10.avif", Avif<10, false>}, KindCase{"avif8_alpha.avif", Avif<8, true>},
        KindCase{"lossy.webp", Webp<test::WebpKind::Lossy>},
        KindCase{"lossy_alpha.webp", Webp<test::WebpKind::LossyAlpha>},
        KindCase{"lossless.webp", Webp<test::WebpKind::Lossless>},
        KindCase{"animated.webp", Webp<test::WebpKind::Animated>},
        KindCase{"rgb8.tif", Tiff<test::TiffKind::Rgb8>},
        KindCase{"gray8.tif", Tiff<test::TiffKind::Gray8>},
        KindCase{"palette8.tif", Tiff<test::TiffKind::Palette8>},
        KindCase{"cmyk8.tif", Tiff<test::TiffKind::Cmyk8>},
        KindCase{"rgba8.tif", Tiff<test::TiffKind::Rgba8>},
        KindCase{"rgb16.tif", Tiff<test::TiffKind::Rgb16>},
        KindCase{"gray16.tif", Tiff<test::TiffKind::Gray16>},
        KindCase{"cmyk16.tif", Tiff<test::TiffKind::Cmyk16>},
        KindCase{"rgba16.tif", Tiff<test::TiffKind::Rgba16>},
        KindCase{"tiles16.tif", Tiff<test::TiffKind::Tiles16>},
        KindCase{"planes16.tif", Tiff<test::TiffKind::Planes16>}, KindCase{"gif.gif", Gif},
        KindCase{"heif8.heic", Heif<8, false>}, KindCase{"heif10.heic", Heif<10, false>},
        KindCase{"heif8_alpha.heic", Heif<8, true>}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        // GoogleTest takes letters, digits and underscores in a parameter's name, so "gray8.png"
        // becomes "gray8_png".
        if (c == '.') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace zektrel
