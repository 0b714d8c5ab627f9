// zkt convert's inputs from elsewhere than a picture's name: standard input, and folder trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/fixtures.h"
#include "tests/cli/run_zkt.h"
#include "tests/support/temp_folder.h"

namespace zektrel::test {
namespace {

namespace fs = std::filesystem;

// LibraryZkt gets the picture's path while zkt gets only its bytes, so equal results show that the
// missing name and extension change nothing in the file made.
TEST(ZktStandardInput, APictureReadFromStandardInputConvertsAsFromItsFile) {
  TempFolder folder;
  const std::string photo = folder / "photo.jpg";
  WriteJpeg(photo, 160, 110);
  const std::string expected = LibraryZkt(photo, {}, 0, std::nullopt);

  const std::string out = folder / "out.zkt";
  const ZktRun toFile = RunZktBinary({"convert", "-", "-o", out}, ReadBytes(photo));
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.err, "");
  EXPECT_EQ(ReadBytes(out), expected);

  // With -o - the .zkt bytes are all that may appear on standard output; one stray message there
  // would break the comparison.
  const ZktRun toOutput = RunZktBinary({"convert", "-", "-o", "-"}, ReadBytes(photo));
  EXPECT_EQ(toOutput.status, 0) << toOutput.err;
  EXPECT_EQ(toOutput.out, expected);
}

// Standard input has no name to derive an output's name from, so leaving out -o is a usage error
// (status 2), while content that is no picture fails the run (status 1).
TEST(ZktStandardInput, NeedsAnOutputAndNamesItselfInReasons) {
  TempFolder folder;
  const ZktRun noOutput = RunZktBinary({"convert", "-"}, "whatever");
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_NE(
      noOutput.err.find("needs -o OUT.zkt, or -o - to write the .zkt file to standard output"),
      std::string::npos)
      << noOutput.err;

  const std::string out = folder / "out.zkt";
  const ZktRun text = RunZktBinary({"convert", "-", "-o", out}, "these are notes\n");
  EXPECT_EQ(text.status, 1);
  // The four bytes named are the first of the input, "thes" of "these are notes".
  EXPECT_EQ(text.err, "zkt: standard input: not a picture (starts with 0x74 0x68 0x65 0x73)\n");
  EXPECT_FALSE(fs::exists(out));
}

// -r: every picture of the tree by its content, each beside itself; other files left alone.
TEST(ZktRecursive, ConvertsTheTreesPicturesByContent) {
  TempFolder folder;
  fs::create_directories(folder / "tree/sub");
  WriteJpeg(folder / "tree/a.jpg", 160, 110);
  WritePicture(folder / "tree/sub/b.txt", 160, 110);  // a BMP
  WriteBytes(folder / "tree/notes.txt", "not a picture\n");
  fs::create_directories(folder / "empty");

  // The comparison of the whole of err also shows that notes.txt is passed over in silence and
  // that a.jpg, whose name fits its content, draws no warning.
  const ZktRun run = RunZktBinary({"convert", "-r", folder / "tree"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zkt: " + (folder / "tree/sub/b.txt") +
                         ": warning: read as BMP by its content, though its name ends in .txt\n");
  EXPECT_EQ(ReadBytes(folder / "tree/a.zkt"),
            LibraryZkt(folder / "tree/a.jpg", {}, 0, std::nullopt));
  EXPECT_EQ(ReadBytes(folder / "tree/sub/b.zkt"),
            LibraryZkt(folder / "tree/sub/b.txt", {}, 0, std::nullopt));
  EXPECT_FALSE(fs::exists(folder / "tree/notes.zkt"));

  // A folder without pictures is a failure with a reason, not a run that quietly did nothing.
  const ZktRun empty = RunZktBinary({"convert", "-r", folder / "empty"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "zkt: " + (folder / "empty") + ": no pictures in this folder\n");
}

}  // namespace
}  // namespace zektrel::test
