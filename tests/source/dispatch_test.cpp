/*
 * Checks that a picture's reader is chosen by the content of the file, while its name can at most
 * cause a warning. A table pairs file names with real content; each pair is written to a temporary
 * path and opened with LoadSource, and the answer is a clean load, a warning or a refusal. Further
 * tests cover paths that cannot be read, decoded pixels that stay in place, even across a move,
 * and a Qt format without its plugin.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "source/file_bytes.h"
#include "source/qt_decoder.h"
#include "source/source_picture.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel {
namespace {

enum class Content { Jpeg, Bmp, Png, Text };

// The pictures are all 13 x 7, so one set of size checks serves whichever reader is chosen. Text
// leaves the switch and takes the return below it.
std::vector<std::uint8_t> Bytes(Content content) {
  switch (content) {
    case Content::Jpeg:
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

struct DispatchCase {
  const char* name;
  const char* fileName;
  Content content;
  // Empty: loads without a warning; "!…": refused with this reason; else loads with this warning.
  const char* answer;
};

// Lets GoogleTest show the case's name in its messages instead of the struct's bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class ContentChoosesTheReader : public testing::TestWithParam<DispatchCase> {};

// The answer string steers the test: a leading "!" means LoadSource must throw, and anything else
// is compared with Warning() after a successful load, where an empty string stands for no warning.
TEST_P(ContentChoosesTheReader, TheNameOnlyWarns) {
  const DispatchCase& c = GetParam();
  const std::string path = test::TempPath(c.fileName);
  // Written anew in each case, because names recur with other content: photo.bmp holds a JPEG in
  // one case and a PNG in another.
  test::WriteFile(path, Bytes(c.content));
  const std::string answer = c.answer;
  if (answer.starts_with("!")) {
    try {
      LoadSource(path);
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.fault(), PictureFault::NotAPicture) << e.what();
      // The marker "!" is cut off, and the rest must equal the whole reason, not just a part of
      // it.
      EXPECT_EQ(e.reason(), answer.substr(1));
    }
    // A refused file has no picture to look at, so the checks below are skipped.
    return;
  }
  SourcePicture picture = LoadSource(path);
  EXPECT_EQ(picture.Width(), 13);
  EXPECT_EQ(picture.Height(), 7);
  // Pixels() makes the reader deliver its rows, so a picture that merely announces the right size
  // is not enough.
  EXPECT_EQ(picture.Pixels().view.Width(), 13);
  EXPECT_EQ(picture.Warning(), answer);
}

// Upper and mixed case in an extension raise no warning, nor does a missing extension, and of
// several dots the last one counts. The .jpe case shows that even a JPEG is warned about when its
// ending is not an expected one. The reason for text quotes its first four bytes: "Not " is 4e 6f
// 74 20.
INSTANTIATE_TEST_SUITE_P(
    Names, ContentChoosesTheReader,
    testing::Values(DispatchCase{"JpgUpper", "photo.JPG", Content::Jpeg, ""},
                    DispatchCase{"JpegMixed", "photo.Jpeg", Content::Jpeg, ""},
                    DispatchCase{"BmpUpper", "photo.BMP", Content::Bmp, ""},
                    DispatchCase{"PngMixed", "photo.Png", Content::Png, ""},
                    DispatchCase{"DotsInName", "my.photo.v2.jpg", Content::Jpeg, ""},
                    DispatchCase{"NoExtension", "photo", Content::Jpeg, ""},
                    DispatchCase{"Jpe", "photo.jpe", Content::Jpeg,
                                 "read as JPEG by its content, though its name ends in .jpe"},
                    DispatchCase{"JpegNamedBmp", "photo.bmp", Content::Jpeg,
                                 "read as JPEG by its content, though its name ends in .bmp"},
                    DispatchCase{"BmpNamedJpg", "photo.jpg", Content::Bmp,
                                 "read as BMP by its content, though its name ends in .jpg"},
                    DispatchCase{"PngNamedBmp", "photo.bmp", Content::Png,
                                 "read as PNG by its content, though its name ends in .bmp"},
                    DispatchCase{"BmpNamedPng", "photo.png", Content::Bmp,
                                 "read as BMP by its content, though its name ends in .png"},
                    DispatchCase{"TextNamedJpg", "notes.jpg", Content::Text,
                                 "!not a picture (starts with 0x4e 0x6f 0x74 0x20)"},
                    DispatchCase{"TextNamedPng", "notes.png", Content::Text,
                                 "!not a picture (starts with 0x4e 0x6f 0x74 0x20)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fault must tell a missing path from a folder, whichever picture extension the name carries.
// The folder is really created, under a name that looks like a JPEG's, and is tried with and
// without a trailing slash.
TEST(LoadSource, AFileThatCannotBeReadIsALoadError) {
  // Does nothing if the folder is left over from an earlier run.
  std::filesystem::create_directories(test::TempPath("folder.jpg"));
  const struct {
    const char* name;
    PictureFault fault;
  } cases[] = {{"missing.jpg", PictureFault::Missing},
               {"missing.bmp", PictureFault::Missing},
               {"missing.png", PictureFault::Missing},
               {"folder.jpg", PictureFault::Folder},
               {"folder.jpg/", PictureFault::Folder}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // A load that succeeds, or a wrong fault, is recorded and the loop goes on, with the trace
      // naming the path concerned.
      LoadSource(test::TempPath(c.name));
      ADD_FAILURE() << "loaded";
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.fault(), c.fault) << e.what();
    }
  }
}

TEST(JpegSource, IsDecodedOnceAndThenReadInPlace) {
  const std::string path = test::TempPath("photo.jpg");
  test::WriteFile(path, Bytes(Content::Jpeg));
  SourcePicture picture = LoadSource(path);
  // The address of the first row identifies the decoded buffer. It must be the same on a second
  // call and also after the picture is moved, so a move has to hand the buffer over rather than
  // copy it or decode again.
  const std::uint8_t* first = picture.Pixels().view.Row(0);
  EXPECT_EQ(picture.Pixels().view.Row(0), first);
  SourcePicture moved = std::move(picture);
  EXPECT_EQ(moved.Pixels().view.Row(0), first);
}

// A format whose Qt plugin is missing says so, instead of calling the file damaged.
TEST(QtReading, AMissingPluginIsNamed) {
  static constexpr QtReading kNoPlugin{"nonesuch", nullptr, QtReading::Alpha::OverWhite, nullptr};
  const std::string path = test::TempPath("picture.png");
  // The content is a valid PNG, so the refusal can only come from the format name that no plugin
  // answers to.
  test::WriteFile(path, Bytes(Content::Png));
  const SourceFile file(path);
  try {
    ReadQtBitmap(file.Descriptor(), kNoPlugin, "NONESUCH");
    ADD_FAILURE() << "read";
  } catch (const SourceLoadError& e) {
    EXPECT_EQ(e.fault(), PictureFault::NoReader);
    // The message uses both names: NONESUCH, passed as the argument, for the pictures, and
    // nonesuch, from the reading's first field, for the plugin.
    EXPECT_EQ(e.reason(),
              "cannot read NONESUCH pictures: Qt's plugin for nonesuch is not installed");
  }
}

}  // namespace
}  // namespace zektrel
