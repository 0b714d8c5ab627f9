/*
 * Checks that pictures handed over row by row, in ranges or in parts give the same pixels and the
 * same converted levels as the picture decoded whole. The whole decode, or libjpeg used directly,
 * supplies the expected result, and the streamed run starts from the same bytes. JPEG cases run
 * with the decoder on a second thread and on the caller's own. A streamed JPEG is used up by its
 * streaming, so those tests load a fresh picture for each run, while a bitmap is held in memory
 * and serves several. The remaining tests cover a read that fails midway, a consumer that throws
 * and a file replaced after loading.
 */
#include "source/row_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/convert.h"
#include "engine/frame.h"
#include "engine/setting_tables.h"
#include "source/jpeg_stream.h"
#include "source/source_picture.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

using test::JpegKind;

// Collects the rows from firstRow up to, but not including, endRow into one packed buffer of three
// bytes a pixel.
std::vector<std::uint8_t> Streamed(SourcePicture& picture, int firstRow, int endRow,
                                   DecodeThread thread = DecodeThread::Second) {
  std::vector<std::uint8_t> rows;
  // Taken before streaming starts, because a JPEG's width reads 0 once its rows have been
  // streamed.
  const std::size_t stride = static_cast<std::size_t>(picture.Width()) * 3;
  picture.StreamRows(
      firstRow, endRow,
      [&](const std::uint8_t* row) { rows.insert(rows.end(), row, row + stride); }, thread);
  return rows;
}

constexpr DecodeThread kThreads[] = {DecodeThread::Second, DecodeThread::Same};

class StreamedJpeg : public testing::TestWithParam<std::tuple<JpegKind, DecodeThread>> {};

// Streaming gives the rows and the conversions that decoding the whole picture gives.
TEST_P(StreamedJpeg, EqualsTheWholeDecode) {
  const auto [kind, thread] = GetParam();
  const int width = 300, height = 200;
  const std::vector<std::uint8_t> bytes =
      test::EncodeJpeg(kind, width, height, test::TestCard(kind, width, height));
  SourcePicture whole = test::LoadBytes(bytes, "whole.jpg");
  const RgbView decoded = whole.Pixels().view;

  SourcePicture rows = test::LoadBytes(bytes, "rows.jpg");
  EXPECT_EQ(Streamed(rows, 0, height, thread), test::PackedPixels(decoded));
  SourcePicture window = test::LoadBytes(bytes, "window.jpg");
  const std::vector<std::uint8_t> all = test::PackedPixels(decoded);
  // The end row is left out: rows 50 to 119 are 70 rows of 900 bytes, the bytes from 45000 up to
  // 108000 of the whole picture.
  EXPECT_EQ(Streamed(window, 50, 120, thread),
            std::vector<std::uint8_t>(all.begin() + 50 * width * 3, all.begin() + 120 * width * 3));
  EXPECT_EQ(rows.Width(), 0);  // spent: its rows were not kept

  // Going through the table itself brings a level method added there under this test without a
  // change here.
  for (const LevelMethodRow& method : kLevelMethods.rows) {
    for (Anchor anchor : {Anchor::Center, Anchor::BottomRight}) {
      SCOPED_TRACE(method.label.name);
      ConversionSettings settings;
      settings.levelMethod = method.value;
      settings.anchor = anchor;
      settings.brightness = 130;
      LevelImage expected, streamed;
      // Each conversion has its own generator, so both begin in the same state and no run is
      // affected by the one before it.
      DitherGenerator expectedDither, streamedDither;
      ConvertImage(decoded, settings, expected, expectedDither);
      SourcePicture picture = test::LoadBytes(bytes, "convert.jpg");
      // ConvertRows asks for the range of rows it needs, and the lambda passes the request on to
      // the picture with the thread under test.
      ConvertRows(width, height, settings, streamed, streamedDither,
                  [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
                    picture.StreamRows(first, end, add, thread);
                  });
      EXPECT_EQ(streamed, expected);
    }
  }
}

// Five kinds times two threads make ten tests. The suffix in each name keeps the two threads of
// one kind apart, as GoogleTest needs unique names.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamedJpeg,
    testing::Combine(testing::Values(JpegKind::Baseline420, JpegKind::Baseline444,
                                     JpegKind::Progressive, JpegKind::Gray, JpegKind::AdobeCmyk),
                     testing::ValuesIn(kThreads)),
    [](const auto& info) {
      return test::JpegKindName(std::get<0>(info.param)) +
             (std::get<1>(info.param) == DecodeThread::Same ? "SameThread" : "SecondThread");
    });

TEST(StreamedJpeg, AnErrorMidwayHandsOverTheDecodedRowsAndWhiteBelow) {
  const std::vector<std::uint8_t> bytes = test::EncodeJpeg(
      JpegKind::Baseline420, 64, 160, test::TestCard(JpegKind::Baseline420, 64, 160));
  // Halfway between the start of the scan and the end of the file, so the header is read in full
  // and the failure falls within the picture's data.
  test::SetFailingReadAfter((test::FindMarker(bytes, 0xDA) + bytes.size()) / 2);
  const test::LibjpegResult expected = test::DecodeWithLibjpeg(bytes, test::InstallFailingSource);
  // These two make sure the read did fail and that some rows came before it; otherwise the
  // comparison below would not be testing a partial picture.
  ASSERT_TRUE(expected.failed);
  ASSERT_GT(expected.rows, 0);

  for (const DecodeThread thread : kThreads) {
    SCOPED_TRACE(thread == DecodeThread::Same ? "same thread" : "second thread");
    std::vector<std::uint8_t> rows;
    JpegMessages messages;
    // The same failing source is installed here as for the reference decode, so both decoders lose
    // their input at the same place.
    const JpegOutcome outcome = StreamJpegRows(
        bytes, messages, 64, 160, 0, 160,
        [&](const std::uint8_t* row) { rows.insert(rows.end(), row, row + 64 * 3); }, thread,
        test::InstallFailingSource);
    EXPECT_NE(outcome.error, "");
    EXPECT_EQ(outcome.rows, expected.rows);
    EXPECT_EQ(rows, expected.bgr);
  }
}

TEST(StreamedJpeg, AConsumerFailureStopsTheDecoder) {
  const std::vector<std::uint8_t> bytes = test::EncodeJpeg(
      JpegKind::Baseline420, 64, 400, test::TestCard(JpegKind::Baseline420, 64, 400));
  for (const DecodeThread thread : kThreads) {
    SourcePicture picture = test::LoadBytes(bytes, "stop.jpg");
    int handed = 0;
    // The exception has to reach the caller of StreamRows even when the decoder runs on a second
    // thread.
    EXPECT_THROW(picture.StreamRows(
                     0, 400,
                     [&](const std::uint8_t*) {
                       if (++handed == 10) throw std::runtime_error("enough");
                     },
                     thread),
                 std::runtime_error);
    // Still 10 after the throw: none of the other 390 rows was handed to the consumer that failed.
    EXPECT_EQ(handed, 10);
  }
}

TEST(StreamedBitmap, HandsOverTheRowsAsked) {
  // A row of 13 pixels takes 39 bytes and is padded to 40 in a BMP file, so a mix-up of stored and
  // packed row lengths shows up here.
  const test::BmpFixture bmp = test::MakeBmp(test::BmpKind::Bits24, false, 13, 7);
  SourcePicture picture = test::LoadBytes(bmp.bytes, "rows.bmp");
  const std::vector<std::uint8_t> all = test::PackedPixels(picture.Pixels().view);
  // Rows 2, 3 and 4 of 39 bytes each: the bytes from 78 up to 195.
  const std::vector<std::uint8_t> middle(all.begin() + 2 * 13 * 3, all.begin() + 5 * 13 * 3);
  EXPECT_EQ(Streamed(picture, 2, 5), middle);
}

// A picture held whole is reduced in parts on the cores it is given, framed or not; every
// conversion is that of the whole picture in memory.
TEST(StreamedBitmap, InPartsConvertsAsTheWholePicture) {
  const int width = 2400, height = 1500;
  const test::BmpFixture bmp = test::MakeBmp(test::BmpKind::Bits24, false, width, height);
  SourcePicture picture = test::LoadBytes(bmp.bytes, "parts.bmp");
  const RgbView pixels = picture.Pixels().view;
  Framing crop;
  crop.crop = Crop{301, 517, 1400};
  Framing turned;
  turned.turn = kTurnRight;
  Framing fit;
  fit.fit = true;
  fit.pad = 40;
  for (const Framing& framing : {Framing{}, crop, turned, fit}) {
    SCOPED_TRACE(framing.crop             ? "crop"
                 : framing.fit            ? "fit"
                 : framing.turn.transpose ? "turned"
                                          : "plain");
    ConversionSettings settings;
    settings.levelMethod = LevelMethod::Dither;
    LevelImage expected, streamed;
    DitherGenerator expectedDither, streamedDither;
    // The empty framing takes the same path as the others, so the plain conversion is checked
    // along with the framed ones.
    ConvertFramedImage(pixels, framing, settings, expected, expectedDither);
    PictureRows rows(picture, {8, 8});
    ConvertFramedRows(width, height, framing, settings, streamed, streamedDither, rows);
    EXPECT_EQ(streamed, expected);
  }
  PictureRows rows(picture, {8, 8});
  // The picture must really be split on eight cores; with a single part the comparisons above
  // would say nothing about joining parts.
  EXPECT_GT(rows.Splits(SourceRect{0, 0, width, height}).size(), 1u);
}

// A JPEG is read from its file at its decode, not at its load: a file written over in between
// (another picture, larger than the one its budget was counted for) is refused, never decoded.
TEST(KeptJpeg, AFileWrittenOverBeforeItsDecodeIsRefused) {
  const auto photo = [](int width, int height) {
    return test::EncodeJpeg(JpegKind::Baseline420, width, height,
                            test::TestCard(JpegKind::Baseline420, width, height));
  };
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "whole");
    const std::string path = test::TempPath("written_over.jpg");
    test::WriteFile(path, photo(160, 120));
    SourcePicture picture = LoadSource(path);
    // The load has to come before this write. The new picture has 1920000 pixels against 19200, a
    // hundred times what was there when the file was opened.
    test::WriteFile(path, photo(1600, 1200));
    if (streamed) {
      int rows = 0;
      // The rows asked for are those of the first picture, and the refusal comes back as a
      // returned text, not as an exception.
      const std::optional<std::string> fault = picture.StreamRows(
          0, 120, [&](const std::uint8_t*) { ++rows; }, DecodeThread::Same);
      EXPECT_EQ(fault, "changed since it was opened");
    } else {
      const SourcePixels pixels = picture.Pixels();
      EXPECT_EQ(pixels.error, "changed since it was opened");
      EXPECT_EQ(pixels.fault, PictureFault::Changed);
      // A refused picture gives an empty view, so no pixels of the new file get through.
      EXPECT_EQ(pixels.view.Width(), 0);
    }
  }
}

}  // namespace
}  // namespace zektrel
