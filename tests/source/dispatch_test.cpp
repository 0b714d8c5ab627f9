/*
 * Writes real JPEG, BMP, PNG and text content under various file names and checks that the name
 * decides which loads succeed. Further tests cover paths that cannot be read and the lifetime of
 * decoded JPEG pixels. The three error causes stay distinct: content that does not fit its name is
 * Rejected, while a missing file or a folder is Unreadable; Damaged is not expected here.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "source/source_picture.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

enum class Content { Jpeg, Bmp, Png, Text };

// The pictures are all 13 x 7, which the loading cases rely on. Text leaves the switch and shares
// the final return, which also gives the function a result after the switch.
std::vector<std::uint8_t> Bytes(Content content) {
  switch (content) {
    case Content::Jpeg:
      // The samples must be made for the same kind and size as the encoder is given, since it
      // reads width * height * components bytes from them.
      return test::EncodeJpeg(test::JpegKind::Baseline420, 13, 7,
                              test::TestCard(test::JpegKind::Baseline420, 13, 7));
    case Content::Bmp:
      return test::MakeBmp(test::BmpKind::Bits24, false).bytes;
    case Content::Png: {
      QImage image(13, 7, QImage::Format_RGB888);
      image.fill(Qt::darkCyan);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      return {bytes.begin(), bytes.end()};
    }
    case Content::Text:
      break;
  }
  const std::string text = "Not a picture, only a note.\n";
  return {text.begin(), text.end()};
}

// Name and content are set independently, so a case can pair a valid picture with the wrong
// extension.
struct DispatchCase {
  const char* name;
  const char* fileName;
  Content content;
  bool loads;
};

void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class ExtensionChoosesTheReader : public testing::TestWithParam<DispatchCase> {};

TEST_P(ExtensionChoosesTheReader, ContentIsNeverSniffed) {
  const DispatchCase& c = GetParam();
  const std::string path = test::TempPath(c.fileName);
  test::WriteFile(path, Bytes(c.content));
  if (c.loads) {
    SourcePicture picture = LoadSource(path);
    EXPECT_EQ(picture.Width(), 13);
    EXPECT_EQ(picture.Height(), 7);
    // The size is checked again on the pixels, so a load that got only the header right would not
    // pass.
    EXPECT_EQ(picture.Pixels().view.Width(), 13);
  } else {
    try {
      LoadSource(path);
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.cause(), SourceLoadError::Cause::Rejected) << e.what();
    }
  }
}

// Letter case is ignored and the last extension counts, so "my.photo.v2.jpg" loads. "photo.jpe"
// and "photo" hold a valid JPEG and are still refused, which shows that content does not make up
// for the name.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtensionChoosesTheReader,
    testing::Values(DispatchCase{"JpgUpper", "photo.JPG", Content::Jpeg, true},
                    DispatchCase{"JpegMixed", "photo.Jpeg", Content::Jpeg, true},
                    DispatchCase{"BmpUpper", "photo.BMP", Content::Bmp, true},
                    DispatchCase{"PngMixed", "photo.Png", Content::Png, true},
                    DispatchCase{"DotsInName", "my.photo.v2.jpg", Content::Jpeg, true},
                    DispatchCase{"Jpe", "photo.jpe", Content::Jpeg, false},
                    DispatchCase{"NoExtension", "photo", Content::Jpeg, false},
                    DispatchCase{"JpegNamedBmp", "photo.bmp", Content::Jpeg, false},
                    DispatchCase{"BmpNamedJpg", "photo.jpg", Content::Bmp, false},
                    DispatchCase{"PngNamedBmp", "photo.bmp", Content::Png, false},
                    DispatchCase{"BmpNamedPng", "photo.png", Content::Bmp, false},
                    DispatchCase{"TextNamedJpg", "notes.jpg", Content::Text, false},
                    DispatchCase{"TextNamedPng", "notes.png", Content::Text, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSource, AFileThatCannotBeReadIsALoadError) {
  // Gives the loop a path that exists and has an accepted extension but is not a file. An existing
  // folder is no error for create_directories, so the test can be repeated in the same place.
  std::filesystem::create_directories(test::TempPath("folder.jpg"));
  for (const char* name : {"missing.jpg", "missing.bmp", "missing.png", "folder.jpg"}) {
    SCOPED_TRACE(name);
    try {
      LoadSource(test::TempPath(name));
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.cause(), SourceLoadError::Cause::Unreadable) << e.what();
    }
  }
}

TEST(JpegSource, IsDecodedOnceAndThenReadInPlace) {
  const std::string path = test::TempPath("photo.jpg");
  test::WriteFile(path, Bytes(Content::Jpeg));
  SourcePicture picture = LoadSource(path);
  const std::uint8_t* first = picture.Pixels().view.Row(0);
  EXPECT_EQ(picture.Pixels().view.Row(0), first);
  // The address must survive the move, so the pixels have to sit in storage that is handed over,
  // not copied or held inside the object itself.
  SourcePicture moved = std::move(picture);
  EXPECT_EQ(moved.Pixels().view.Row(0), first);
}

}  // namespace
}  // namespace zektrel
