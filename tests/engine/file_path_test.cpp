/*
 * Pins how a path is cut up as text. The folder keeps its slash, so folder and name joined give
 * the path back in every row of the table. The extension starts at the last dot of the file name
 * and includes that dot; ReplaceExtension swaps exactly this part, or appends when there is none.
 */
#include "engine/file_path.h"

#include <gtest/gtest.h>

namespace zektrel {
namespace {

// The window's Save proposal and zkt's outputs both come from these answers.
TEST(FilePath, SplitsAtTheLastSlashAndDot) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
    const char* zkt;  // the extension replaced by .zkt, or .zkt appended
  };
  // In /a.b/c the last dot belongs to the folder, so there is no extension and .zkt is appended.
  // In x/..jpg only .jpg goes, leaving x/. in front of .zkt.
  const Case cases[] = {
      {"/pics/photo.jpg", "/pics/", "photo.jpg", ".jpg", "/pics/photo.zkt"},
      {"/pics/表紙.jpg", "/pics/", "表紙.jpg", ".jpg", "/pics/表紙.zkt"},
      {"/a.b/c", "/a.b/", "c", "", "/a.b/c.zkt"},
      {"archive.v2.BMP", "", "archive.v2.BMP", ".BMP", "archive.v2.zkt"},
      {"/out/", "/out/", "", "", "/out/.zkt"},
      {"/home/.config", "/home/", ".config", ".config", "/home/.zkt"},
      {".jpg", "", ".jpg", ".jpg", ".zkt"},
      {"x/.jpg", "x/", ".jpg", ".jpg", "x/.zkt"},
      {"x/photo.", "x/", "photo.", ".", "x/photo.zkt"},
      {"x/..jpg", "x/", "..jpg", ".jpg", "x/..zkt"},
      {"", "", "", "", ".zkt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathFolder(c.path), c.folder);
    EXPECT_EQ(PathFileName(c.path), c.name);
    EXPECT_EQ(PathExtension(c.path), c.extension);
    EXPECT_EQ(ReplaceExtension(c.path, ".zkt"), c.zkt);
  }
}

TEST(FilePath, ComparesExtensionsWithoutAsciiCase) {
  EXPECT_TRUE(HasExtension("/x/IMG_01.JPG", ".jpg"));
  EXPECT_TRUE(HasExtension("photo.Jpeg", ".jpeg"));
  // An ending one letter short or one letter long must not match.
  EXPECT_FALSE(HasExtension("photo.jpe", ".jpeg"));
  EXPECT_FALSE(HasExtension("photo.jpgx", ".jpg"));
  EXPECT_FALSE(HasExtension("/x.jpg/photo", ".jpg"));
}

TEST(FilePath, ReplacesOrAppendsTheExtension) {
  EXPECT_EQ(ReplaceExtension("/pics/表紙.jpg", ".zkt"), "/pics/表紙.zkt");
  EXPECT_EQ(ReplaceExtension("/a.b/result", ".zkt"), "/a.b/result.zkt");
  EXPECT_EQ(ReplaceExtension("archive.v2.bmp", ".zkt"), "archive.v2.zkt");
}

}  // namespace
}  // namespace zektrel
