// What the window is told about the document: damage in the picture, previews older than the
// settings, the text as the file keeps it, the picture's upright size, refused settings, and the
// batch with the window's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "tests/source/exif_fixtures.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

class DocumentTest : public ::testing::Test {
 public:
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = folder.Path(name);
    WriteBytes(path, bytes);
    return path;
  }
  bool HasStatus(const std::string& text) const {
    return std::find(window.statuses.begin(), window.statuses.end(), text) != window.statuses.end();
  }

  TempFolder folder;
  FakeWindow window;
  Workspace workspace{window};
};

// "途中で切れています": a JPEG cut short opens (its rows after the cut gray), the status bar names
// the damage, and the batch counts it apart from the whole ones.
TEST_F(DocumentTest, ATruncatedJpegOpensAndSaysSo) {
  const std::string jpeg = GrayJpeg(300, 200, 90);
  const std::string cut = File("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  workspace.OpenFile(cut);
  ASSERT_TRUE(workspace.converted());
  EXPECT_EQ(std::count_if(window.log.begin(), window.log.end(),
                          [](const std::string& call) { return call.starts_with("ShowMessage"); }),
            0);
  ASSERT_FALSE(window.statuses.empty());
  EXPECT_EQ(window.statuses.back(), "cut.jpg: 途中で切れています (足りない部分は灰色になります)");

  File("whole.jpg", jpeg);
  workspace.BatchConvert({cut, folder.Path("whole.jpg")});
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.back(),
            "ShowMessage 一括変換: 2 枚を変換しました、1 枚は傷があるまま変換しました");
  EXPECT_EQ(window.details.back(), "cut.jpg: 途中で切れています (足りない部分は灰色になります)");
}

// Only damage counts as damage: a picture whose name says another format converts whole, and the
// summary counts it apart; its line comes after the damaged pictures', each in input order.
TEST_F(DocumentTest, TheBatchCountsDamageApartFromNotices) {
  const std::string jpeg = GrayJpeg(300, 200, 90);
  const std::string cut = File("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  const std::string renamed = File("renamed.png", jpeg);
  const std::string both = File("both.bmp", jpeg.substr(0, jpeg.size() / 2));
  File("whole.jpg", jpeg);
  workspace.BatchConvert({cut, renamed, both, folder.Path("whole.jpg")});
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.back(),
            "ShowMessage 一括変換: 4 枚を変換しました、2 枚は傷があるまま変換しました、2 枚には"
            "注意があります");
  EXPECT_EQ(window.details.back(),
            "cut.jpg: 途中で切れています (足りない部分は灰色になります)\n"
            "both.bmp: 途中で切れています (足りない部分は灰色になります)\n"
            "renamed.png: 名前の拡張子とは違う形式です。中身のとおり JPEG として読み込みました\n"
            "both.bmp: 名前の拡張子とは違う形式です。中身のとおり JPEG として読み込みました");
}

// With auto-convert off a changed setting marks the previews as older than the settings; Save
// says it wrote that older result, and 変換 clears the mark.
TEST_F(DocumentTest, AStalePreviewIsMarkedAndSaveSaysWhatItWrote) {
  WriteGrayBmp(folder.Path("gray.bmp"), 128, 88, 128);
  workspace.OpenFile(folder.Path("gray.bmp"));
  const LevelImage first = *workspace.converted();
  EXPECT_FALSE(window.document.stale);
  window.settings.brightness = 0;
  workspace.SettingsChanged();
  EXPECT_TRUE(window.document.stale);
  EXPECT_EQ(*workspace.converted(), first);

  const std::string out = folder.Path("out.zkt");
  window.saveReplies.push_back(out);
  workspace.Save();
  EXPECT_EQ(ReadZektrel(out).image, first);
  EXPECT_EQ(window.statuses.back(), "設定を変える前の変換結果を保存しました: out.zkt");

  workspace.Transform();
  EXPECT_FALSE(window.document.stale);
  EXPECT_NE(*workspace.converted(), first);
}

// A text cut to fit on saving is the cut text in the window afterwards: nothing unsaved, the
// count the file's.
TEST_F(DocumentTest, TheWindowHoldsTheTextTheFileHolds) {
  WriteGrayBmp(folder.Path("gray.bmp"), 128, 88, 128);
  workspace.OpenFile(folder.Path("gray.bmp"));
  workspace.AppendTextChanged(true);
  window.editorReplies.push_back(std::string(1413, 'a'));
  workspace.EditText();
  const std::string out = folder.Path("long.zkt");
  window.confirmReplies.push_back(true);  // the question before the cut
  window.saveReplies.push_back(out);
  workspace.Save();
  const ZektrelContents saved = ReadZektrel(out);
  EXPECT_EQ(saved.text.size(), kZektrelMaxWrittenText);
  EXPECT_EQ(workspace.AddText(), saved.text);
  EXPECT_EQ(window.document.textBytes, kZektrelMaxWrittenText);
  EXPECT_FALSE(window.document.unsaved);
}

// A photo stored 300 x 200 and turned a quarter by its EXIF tag is shown, and labelled, 200 x 300.
TEST_F(DocumentTest, TheStatusBarGivesTheUprightSize) {
  const std::string jpeg = GrayJpeg(300, 200, 90);
  const std::string exif = test::ExifBlock(6);  // turn clockwise
  const std::size_t length = exif.size() + 2;
  const std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                           static_cast<char>(length & 0xFF) + exif;
  const std::string turned = File("turned.jpg", jpeg.substr(0, 2) + app1 + jpeg.substr(2));
  workspace.OpenFile(turned);
  EXPECT_EQ(window.document.sourceWidth, 200);
  EXPECT_EQ(window.document.sourceHeight, 300);
  workspace.AutoOrientChanged(false);  // the stored pixels, unturned
  EXPECT_EQ(window.document.sourceWidth, 300);
  EXPECT_EQ(window.document.sourceHeight, 200);
}

// The engine's review, as zkt makes it: 黒点 above 白点 converts nothing and says why; a setting
// the chosen method does not read is named.
TEST_F(DocumentTest, RefusedSettingsConvertNothingAndUnusedOnesAreNamed) {
  WriteGrayBmp(folder.Path("gray.bmp"), 128, 88, 128);
  workspace.OpenFile(folder.Path("gray.bmp"));
  const LevelImage first = *workspace.converted();
  window.settings.tone.black = 200;
  window.settings.tone.white = 100;
  window.TakeLog();
  workspace.Transform();
  EXPECT_EQ(window.TakeLog(),
            (std::vector<std::string>{"PaintSourceView 128x88", "ReadSettings",
                                      "ShowMessage " + std::string(kSettingsRefusedMessage)}));
  EXPECT_EQ(window.details.back(), "黒点は白点より小さくしてください");
  EXPECT_EQ(*workspace.converted(), first);
  // 一括変換 refuses them as well, before its dialog.
  window.TakeLog();
  workspace.BatchConvert({folder.Path("gray.bmp")});
  EXPECT_EQ(window.TakeLog(),
            (std::vector<std::string>{"ReadSettings",
                                      "ShowMessage " + std::string(kSettingsRefusedMessage)}));

  window.settings = {};
  window.settings.levelMethod = LevelMethod::Uniform;
  window.settings.diffusion.strength = 50;
  workspace.Transform();
  ASSERT_FALSE(window.statuses.empty());
  EXPECT_TRUE(window.statuses.back().starts_with("効果のない設定: ")) << window.statuses.back();
  EXPECT_NE(window.statuses.back().find("この原色方法では使われません"), std::string::npos);
}

// 一括変換 converts with the framing the window shows: with 全体 on, a picture smaller than the
// screen is fitted instead of refused.
TEST_F(DocumentTest, TheBatchFitsAsTheWindowFits) {
  WriteGrayBmp(folder.Path("photo.bmp"), 200, 150, 128);
  WriteGrayBmp(folder.Path("tiny.bmp"), 60, 40, 0);
  workspace.OpenFile(folder.Path("photo.bmp"));
  workspace.FitChanged(true);
  workspace.PadChanged(255);
  workspace.BatchConvert({folder.Path("tiny.bmp")});
  EXPECT_EQ(window.log.back(), "ShowMessage 一括変換: 1 枚を変換しました");
  const LevelImage fitted = ReadZektrel(folder.Path("tiny.zkt")).image;
  EXPECT_EQ(fitted.At(0, 0), 255);  // the pad
  EXPECT_EQ(fitted.At(64, 44), 0);  // the picture, enlarged twice in the middle
}

}  // namespace
}  // namespace zektrel

namespace zektrel {
namespace {

// 次の画像にも設定を引き継ぐ off: nothing carries over to the next picture, the fit, its pad and
// the enlargement no more than the methods.
TEST_F(DocumentTest, WithoutKeptSettingsNothingCarriesOver) {
  WriteGrayBmp(folder.Path("a.bmp"), 200, 150, 128);
  workspace.OpenFile(folder.Path("a.bmp"));
  window.settings.levelMethod = LevelMethod::Bayer8;
  workspace.FitChanged(true);
  workspace.PadChanged(0);
  window.saveChangesReplies.push_back(SaveChoice::Discard);
  workspace.OpenFile(folder.Path("a.bmp"));
  EXPECT_EQ(window.settings, ConversionSettings{});
  EXPECT_EQ(workspace.framing(), Framing{});
  ASSERT_TRUE(window.framingChoices);
  EXPECT_FALSE(window.framingChoices->fit);
  EXPECT_EQ(window.framingChoices->pad, Framing{}.pad);
}

}  // namespace
}  // namespace zektrel

namespace zektrel {
namespace {

// 一括変換 into a folder of the user's: made when it is not there; files already there are
// skipped and counted, or replaced when asked.
TEST_F(DocumentTest, TheBatchWritesIntoAChosenFolderAndSkipsOrReplaces) {
  WriteGrayBmp(folder.Path("a.bmp"), 200, 150, 128);
  WriteGrayBmp(folder.Path("b.bmp"), 200, 150, 0);
  const std::vector<std::string> pictures = {folder.Path("a.bmp"), folder.Path("b.bmp")};
  const std::string out = folder.Path("out/zkt");
  window.batchChoice = {out, BatchChoice::Existing::Skip};
  workspace.BatchConvert(pictures);
  EXPECT_EQ(window.log.back(), "ShowMessage 一括変換: 2 枚を変換しました");
  EXPECT_TRUE(std::filesystem::exists(out + "/a.zkt"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("a.zkt")));  // not beside the picture

  WriteBytes(out + "/a.zkt", "mine");
  std::filesystem::remove(out + "/b.zkt");
  workspace.BatchConvert(pictures);
  EXPECT_EQ(window.log.back(),
            "ShowMessage 一括変換: 1 枚を変換しました、1 枚は .zkt ﾌｧｲﾙが既にあるので飛ばしました");
  EXPECT_EQ(ReadBytes(out + "/a.zkt"), "mine");

  window.batchChoice.existing = BatchChoice::Existing::Replace;
  workspace.BatchConvert(pictures);
  EXPECT_EQ(window.log.back(), "ShowMessage 一括変換: 2 枚を変換しました");
  EXPECT_NE(ReadBytes(out + "/a.zkt"), "mine");

  // Cancelled in its dialog: nothing happens.
  window.cancelBatch = true;
  window.TakeLog();
  workspace.BatchConvert(pictures);
  EXPECT_EQ(window.TakeLog(), (std::vector<std::string>{"ReadSettings", "AskBatchChoice 2"}));
}

}  // namespace
}  // namespace zektrel
