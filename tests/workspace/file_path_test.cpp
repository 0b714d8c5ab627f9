/*
 * Checks how paths are split into folder, name and extension, and how extensions are compared and
 * replaced, on plain strings with no file needed.
 */
#include "workspace/file_path.h"

#include <gtest/gtest.h>

namespace zektrel {
namespace {

TEST(FilePath, SplitsAtTheLastSlashAndDot) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // The folder keeps its slash, so folder and name joined give the path again. A dot counts only
  // after the last slash: "/a.b/c" has no extension, while ".config" is all extension.
  const Case cases[] = {
      {"/pics/photo.jpg", "/pics/", "photo.jpg", ".jpg"},
      {"/pics/表紙.jpg", "/pics/", "表紙.jpg", ".jpg"},
      {"/a.b/c", "/a.b/", "c", ""},
      {"archive.v2.BMP", "", "archive.v2.BMP", ".BMP"},
      {"/out/", "/out/", "", ""},
      {"/home/.config", "/home/", ".config", ".config"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathFolder(c.path), c.folder);
    EXPECT_EQ(PathFileName(c.path), c.name);
    EXPECT_EQ(PathExtension(c.path), c.extension);
  }
}

TEST(FilePath, ComparesExtensionsWithoutAsciiCase) {
  EXPECT_TRUE(HasExtension("/x/IMG_01.JPG", ".jpg"));
  EXPECT_TRUE(HasExtension("photo.Jpeg", ".jpeg"));
  EXPECT_FALSE(HasExtension("photo.jpe", ".jpeg"));
  EXPECT_FALSE(HasExtension("photo.jpgx", ".jpg"));
  EXPECT_FALSE(HasExtension("/x.jpg/photo", ".jpg"));
}

TEST(FilePath, ReplacesOrAppendsTheExtension) {
  EXPECT_EQ(ReplaceExtension("/pics/表紙.jpg", ".zkt"), "/pics/表紙.zkt");
  // The dot in the folder is not an extension, so the new one is appended.
  EXPECT_EQ(ReplaceExtension("/a.b/result", ".zkt"), "/a.b/result.zkt");
  EXPECT_EQ(ReplaceExtension("archive.v2.bmp", ".zkt"), "archive.v2.zkt");
}

}  // namespace
}  // namespace zektrel
