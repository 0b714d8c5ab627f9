#include "source/jpeg_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "source/libjpeg.h"
#include "tests/source/jpeg_fixtures.h"

namespace zektrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The end JpegEnd finds in `bytes` fed `block` bytes at a time; nothing when it finds none.
std::optional<std::int64_t> EndOf(const Bytes& bytes, std::size_t block) {
  JpegEnd end;
  for (std::size_t at = 0; at < bytes.size(); at += block) {
    const std::size_t count = std::min(block, bytes.size() - at);
    if (auto found = end.Feed(std::span(bytes).subspan(at, count))) return found;
  }
  return std::nullopt;
}

// Every kind of picture ends at its end-of-image marker, whatever follows it (a second picture,
// zeros, bytes that look like markers) and however the file is cut into blocks: segments are
// stepped over by their length, even where they hold 0xFF 0xD9, and coded data up to its marker.
TEST(JpegEnd, IsTheEndOfImageMarkerWhateverFollows) {
  std::vector<Bytes> pictures;
  for (const test::JpegKind kind : {test::JpegKind::Baseline420, test::JpegKind::Progressive,
                                    test::JpegKind::Gray, test::JpegKind::AdobeCmyk}) {
    pictures.push_back(test::EncodeJpeg(kind, 61, 37, test::TestCard(kind, 61, 37)));
  }
  pictures.push_back(
      test::EncodeJpegAs(61, 37, 3, test::TestCard(test::JpegKind::Baseline444, 61, 37),
                         [](jpeg_compress_struct& cinfo) { cinfo.restart_interval = 1; }));
  // A comment holding an end-of-image marker, and fill bytes before the next marker.
  Bytes commented = pictures[0];
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xFF};
  commented.insert(commented.begin() + 2, comment.begin(), comment.end());
  pictures.push_back(commented);
  for (const Bytes& picture : pictures) {
    for (const Bytes& after : {Bytes{}, Bytes(5000, 0), pictures[1], Bytes{0xFF, 0xD9, 0xFF}}) {
      Bytes file = picture;
      file.insert(file.end(), after.begin(), after.end());
      for (const std::size_t block : {std::size_t{1}, std::size_t{7}, file.size()}) {
        EXPECT_EQ(EndOf(file, block), static_cast<std::int64_t>(picture.size()))
            << picture.size() << " + " << after.size() << " in blocks of " << block;
      }
    }
  }
}

TEST(JpegEnd, IsNotFoundInAFileCutShortOrNotAJpeg) {
  const Bytes picture = test::EncodeJpeg(test::JpegKind::Baseline420, 61, 37,
                                         test::TestCard(test::JpegKind::Baseline420, 61, 37));
  EXPECT_EQ(EndOf(Bytes(picture.begin(), picture.end() - 2), 64), std::nullopt);
  EXPECT_EQ(EndOf(Bytes{'B', 'M', 0xFF, 0xD9}, 64), std::nullopt);
}

}  // namespace
}  // namespace zektrel
