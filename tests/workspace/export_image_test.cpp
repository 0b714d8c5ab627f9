// ﾌｧｲﾙ → 画像として書き出す through the workspace, against zkt export of the same image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/zektrel_file.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

// Gives each test its own folder holding one JPEG, and a workspace talking to a scripted window.
// Tests queue the dialog answers in window, call the workspace, then compare the bytes written
// with ZktExport's.
class ExportImageTest : public ::testing::Test {
 public:
  ExportImageTest() {
    const auto kind = test::JpegKind::Baseline444;
    const std::vector<std::uint8_t> jpeg =
        test::EncodeJpeg(kind, 300, 240, test::TestCard(kind, 300, 240));
    WriteBytes(photo, std::string(jpeg.begin(), jpeg.end()));
  }

  // zkt export's PNG of the image the window converted, saved as a .zkt file.
  std::string ZktExport(int scale) {
    const std::string saved = folder.Path("saved.zkt");
    // Needs a converted picture, as the optional is dereferenced. Replace matters because a test
    // calls this once per scale with the same saved.zkt.
    WriteZektrel(saved, *workspace.converted(), std::nullopt, Existing::Replace);
    const std::string out = folder.Path("zkt.png");
    const test::ZktRun run =
        test::RunZktBinary({"export", saved, "-f", "--scale", std::to_string(scale), "-o", out});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadBytes(out);
  }

  // The order counts: photo's path is built from folder, and workspace is constructed with window.
  // The constructor body runs after all of them, so it can already write to photo.
  TempFolder folder;
  const std::string photo = folder.Path("photo.jpg");
  FakeWindow window;
  Workspace workspace{window};
};

TEST_F(ExportImageTest, EachScaleIsZktExportsPng) {
  workspace.OpenFile(photo);
  window.settings.levelMethod = LevelMethod::FloydSteinberg;
  window.screenPreview = true;  // the preview's grays; the export keeps the four levels
  // Assigning the fake's fields notifies nobody; this call makes the workspace convert again with
  // them.
  workspace.Transform();
  for (int scale = 1; scale <= Workspace::kMaxExportScale; ++scale) {
    SCOPED_TRACE(scale);
    const std::string out = folder.Path("out" + std::to_string(scale) + ".png");
    window.exportReplies = {out};
    // Drops the calls made by opening and converting, so the comparison below sees the export
    // alone: one file dialog, offering the picture's name with .png, and no message box.
    window.TakeLog();
    workspace.ExportImage(scale);
    EXPECT_EQ(window.TakeLog(),
              (std::vector<std::string>{"AskExportFile " + folder.Root() + "/ | photo.png"}));
    const std::string png = ReadBytes(out);
    // Two empty results would compare equal and pass unnoticed.
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, ZktExport(scale));
    EXPECT_EQ(window.statuses.back(), kExportedStatus + ("out" + std::to_string(scale) + ".png"));
  }
  // If both sides ignored the scale, the loop would still pass; this would not.
  EXPECT_NE(ReadBytes(folder.Path("out1.png")), ReadBytes(folder.Path("out2.png")));
}

TEST_F(ExportImageTest, AnExistingFileIsReplacedOnlyWhenAsked) {
  workspace.OpenFile(photo);
  const std::string out = folder.Path("there.png");
  WriteBytes(out, "kept");
  window.exportReplies = {out};
  // A refusal must leave the old bytes. Each queued answer serves one question, so both queues are
  // filled again for the second attempt.
  window.replaceReplies = {false};
  workspace.ExportImage(2);
  EXPECT_EQ(ReadBytes(out), "kept");
  window.exportReplies = {out};
  window.replaceReplies = {true};
  workspace.ExportImage(2);
  EXPECT_EQ(ReadBytes(out), ZktExport(2));

  // Never over the picture that was opened.
  window.exportReplies = {photo};
  const std::string before = ReadBytes(photo);
  // No replace answer is left in the queue, so asking that question here would itself fail the
  // test: the refusal has to come first.
  workspace.ExportImage(1);
  EXPECT_EQ(window.log.back(), std::string("ShowMessage ") + kSaveOverSourceMessage);
  EXPECT_EQ(ReadBytes(photo), before);
}

TEST_F(ExportImageTest, NothingConvertedOrAFolderThatCannotTakeItSaysSo) {
  // Nothing is open and no export reply is queued, so the message must appear without a file
  // dialog.
  workspace.ExportImage(1);
  EXPECT_EQ(window.TakeLog(),
            (std::vector<std::string>{std::string("ShowMessage ") + kNothingToExportMessage}));
  workspace.OpenFile(photo);
  // Three folder levels are absent; the detail must name the outermost, "no", not the file's
  // direct parent.
  window.exportReplies = {folder.Path("no/such/folder/out.png")};
  workspace.ExportImage(1);
  EXPECT_EQ(window.log.back(), std::string("ShowMessage ") + kExportFailedMessage);
  // The folder that is missing is named, the first of the path's that is not there.
  EXPECT_EQ(window.details.back(), "out.png: ﾌｫﾙﾀﾞ " + folder.Path("no") +
                                       " がありません。ﾌｫﾙﾀﾞを作るか、別のﾌｫﾙﾀﾞを選んでください");
}

}  // namespace
}  // namespace zektrel
