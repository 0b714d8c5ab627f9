// What the window's open reports while a JPEG decodes, seen from inside the decode: the file is
// handed to the decoder a little at a time, and the progress is read at every hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "source/jpeg_decoder.h"
#include "source/jpeg_stream.h"
#include "source/libjpeg.h"
#include "source/source_picture.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel {
namespace {

constexpr unsigned long kChunk = 2048;

// The decoder's source reads through plain function pointers, so what it shares with the test
// lives here.
struct ChunkedFile {
  const unsigned char* data = nullptr;
  unsigned long size = 0;
  unsigned long at = 0;
  const DecodeProgress* progress = nullptr;
  std::vector<int> percents;  // at each hand-over
} gFile;

boolean NextChunk(j_decompress_ptr cinfo) {
  const int height = gFile.progress->height.load();
  gFile.percents.push_back(
      height > 0 ? static_cast<int>(std::int64_t{100} * gFile.progress->rows.load() / height) : 0);
  static const JOCTET kEnd[] = {0xFF, 0xD9};
  if (gFile.at >= gFile.size) {
    cinfo->src->next_input_byte = kEnd;
    cinfo->src->bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  const unsigned long n = std::min(kChunk, gFile.size - gFile.at);
  cinfo->src->next_input_byte = gFile.data + gFile.at;
  cinfo->src->bytes_in_buffer = n;
  gFile.at += n;
  return TRUE;
}

void InstallChunked(jpeg_decompress_struct* cinfo, const unsigned char* data, unsigned long size) {
  gFile.at = std::min(size, kChunk);
  gFile.data = data;
  gFile.size = size;
  jpeg_mem_src(cinfo, data, gFile.at);
  cinfo->src->fill_input_buffer = NextChunk;
}

// The percentage rises through the whole decode, a progressive file's scans included, never
// falls, and ends at 100 %; the pixels are the plain decode's.
TEST(DecodeProgress, RisesThroughTheWholeDecode) {
  constexpr int kWidth = 2400, kHeight = 1600;
  for (const test::JpegKind kind : {test::JpegKind::Progressive, test::JpegKind::Baseline420}) {
    SCOPED_TRACE(test::JpegKindName(kind));
    const std::vector<std::uint8_t> bytes =
        test::EncodeJpeg(kind, kWidth, kHeight, test::TestCard(kind, kWidth, kHeight));
    JpegMessages messages;
    const JpegBitmap plain = DecodeJpeg(bytes, messages);

    DecodeProgress progress;
    gFile = {};
    gFile.progress = &progress;
    const JpegBitmap followed = DecodeJpeg(bytes, messages, InstallChunked, &progress);
    ASSERT_EQ(followed.error, "");
    ASSERT_EQ(followed.height, kHeight);
    EXPECT_EQ(
        std::memcmp(followed.pixels.get(), plain.pixels.get(), std::size_t{kWidth} * kHeight * 3),
        0);
    EXPECT_EQ(progress.rows, progress.height);  // 100 %
    EXPECT_GE(progress.height, kHeight);

    const std::vector<int>& seen = gFile.percents;
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The file is read to its end well before the last rows: most hand-overs fall in the scans
    // of a progressive file, and each shows a step of its own.
    const std::set<int> distinct(seen.begin(), seen.end());
    EXPECT_GE(distinct.size(), 10u) << "hand-overs: " << seen.size();
  }
}

// A stop ends a progressive file's decode within its scans, long before the file is read to its
// end: the window's open and the streamed conversion, on either thread.
TEST(DecodeProgress, AStopEndsTheScansReading) {
  constexpr int kWidth = 2400, kHeight = 1600;
  const std::vector<std::uint8_t> bytes =
      test::EncodeJpeg(test::JpegKind::Progressive, kWidth, kHeight,
                       test::TestCard(test::JpegKind::Progressive, kWidth, kHeight));
  JpegMessages messages;
  DecodeProgress progress;
  progress.stop = true;
  gFile = {};
  gFile.progress = &progress;
  const JpegBitmap open = DecodeJpeg(bytes, messages, InstallChunked, &progress);
  EXPECT_NE(open.error, "");
  EXPECT_LT(gFile.at, gFile.size / 10) << "read " << gFile.at << " of " << gFile.size;

  for (const DecodeThread thread : {DecodeThread::Same, DecodeThread::Second}) {
    SCOPED_TRACE(thread == DecodeThread::Same ? "same" : "second");
    gFile = {};
    gFile.progress = &progress;
    JpegRegion region;
    region.endRow = kHeight;
    StreamJpegRegion(
        bytes, messages, kWidth, region, [](const std::uint8_t*) {}, thread, InstallChunked,
        &progress.stop);
    EXPECT_LT(gFile.at, gFile.size / 10) << "read " << gFile.at << " of " << gFile.size;
  }
}

}  // namespace
}  // namespace zektrel
