// 編集 → 貼り付け and a picture dragged from a browser, through the fake window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

using test::ReadBytes;

class OfferedPictureTest : public ::testing::Test {
 public:
  std::string Bmp(const std::string& name) {
    const std::string path = folder.Path(name);
    WriteGrayBmp(path, 140, 100, 90);
    return path;
  }
  bool Logged(const std::string& call) const {
    return std::find(window.log.begin(), window.log.end(), call) != window.log.end();
  }

  test::TempFolder folder;
  FakeWindow window;
  Workspace workspace{window};
};

// An image's bytes open as a picture of their own; Save starts where the dialog last was, with
// the pasted picture's name.
TEST_F(OfferedPictureTest, PastedImageBytesOpenAsAPicture) {
  window.clipboard.bytes = ReadBytes(Bmp("copied.bmp"));
  workspace.Paste();
  ASSERT_NE(workspace.source(), nullptr);
  EXPECT_EQ(workspace.source()->Width(), 140);
  EXPECT_TRUE(workspace.CurrentFile().ends_with(std::string("/") + kPastedName))
      << workspace.CurrentFile();
  window.saveReplies.push_back(std::nullopt);
  workspace.Save();
  EXPECT_TRUE(Logged(std::string("AskSaveFile  | ") + kPastedName + ".zkt"));
}

// Without a temporary folder to keep the picture in, the paste says so in the window's words.
TEST_F(OfferedPictureTest, APasteWithoutATemporaryFolderSaysWhy) {
  const std::string bytes = ReadBytes(Bmp("copied.bmp"));
  const char* const before = std::getenv("TMPDIR");
  const std::string kept = before != nullptr ? before : "";
  setenv("TMPDIR", folder.Path("gone").c_str(), 1);
  window.clipboard.bytes = bytes;
  workspace.Paste();
  if (before != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(workspace.source(), nullptr);
  EXPECT_EQ(window.log.back(), std::string("ShowMessage ") + kOpenFailedMessage);
  EXPECT_EQ(window.details.back(), std::string(kPastedName) + ": " + kNoPasteFolderReason);
}

TEST_F(OfferedPictureTest, PastedFilesOpenAsDroppedFiles) {
  const std::string path = Bmp("a.bmp");
  window.clipboard.files = {path};
  workspace.Paste();
  ASSERT_NE(workspace.source(), nullptr);
  EXPECT_EQ(workspace.CurrentFile(), path);
}

TEST_F(OfferedPictureTest, AClipboardWithoutAPictureSaysSo) {
  window.clipboard.bytes = "just some text";
  workspace.Paste();
  EXPECT_EQ(workspace.source(), nullptr);
  window.clipboard = {};
  workspace.Paste();
  EXPECT_EQ(workspace.source(), nullptr);
  ASSERT_FALSE(window.statuses.empty());
  EXPECT_EQ(window.statuses.back(), kNothingToPasteStatus);
}

// A browser offers the picture's bytes, or the URL of a local file.
TEST_F(OfferedPictureTest, ABrowsersDropOpensLikeADroppedFile) {
  workspace.PictureOffered({{}, ReadBytes(Bmp("from-browser.bmp"))});
  ASSERT_NE(workspace.source(), nullptr);
  EXPECT_EQ(workspace.source()->Height(), 100);

  const std::string local = Bmp("local.bmp");
  workspace.PictureOffered({{local}, ReadBytes(Bmp("ignored.bmp"))});
  EXPECT_EQ(workspace.CurrentFile(), local);
}

}  // namespace
}  // namespace zektrel
