/*
 * Drives a Workspace through its public commands against a FakeWindow and real files in a
 * temporary folder, covering opening, converting, saving, text editing, batches and closing. A
 * test queues the answers the fake dialogs will give, runs a command, and then compares the fake's
 * log, the workspace's getters and the bytes on disk. Replies must be queued before the command
 * that asks for them, and the log is usually emptied with TakeLog once the setup is done, so that
 * the expected list holds just the calls of the step under test. Table-driven tests reuse one
 * workspace across their rows, so each row first brings it back to a known state, and some rows
 * rely on what an earlier one left.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "tests/cli/run_zkt.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"
#include "tests/workspace/fake_window.h"
#include "tests/workspace/fixtures.h"
#include "workspace/messages.h"

namespace zektrel {
namespace {

using Log = std::vector<std::string>;

// "表紙" in code page 932; the second byte of "表" is the "\" byte.
const std::string kCoverCp932 = "\x95\x5c\x8e\x86";

// Fills the whole kWidth by kHeight area through Set, so that the result can stand as the expected
// value in an equality check against a converted or reloaded image.
LevelImage Uniform(std::uint8_t value) {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, value);
  }
  return image;
}

LevelImage Pattern() {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, (x + 2 * y) % 4 * 85);
  }
  return image;
}

// Builds a full reference image and compares whole images, so a single differing pixel makes it
// false.
bool AllPixels(const LevelImage& image, std::uint8_t value) { return image == Uniform(value); }

// Longer than 256 bytes, as a dropped name may be.
const std::string kLongName =
    std::string(200, 'd') + "/" + std::string(100, 'e') + "/長い名前の写真.bmp";

// The calls a successful open of a 128 x 88 picture makes.
const Log kOpenedAndConverted = {"SizeSourceView 128x88", "SetSettings default",
                                 "SetAppendText off",     "PaintSourceView 128x88",
                                 "ReadSettings",          "ShowPreviews"};

// GoogleTest constructs a new fixture for each test, so folder, window and workspace start fresh
// every time. The members are public because the case tables hold lambdas, and there are free
// functions such as OpenScan, that take a WorkspaceTest& and use its members from outside the
// class.
class WorkspaceTest : public ::testing::Test {
 public:
  // The path of `name` in the test's folder, with the folders on the way made.
  std::string Place(const std::string& name) {
    // Only the parent folders are created, not the last component, so the result can name a file
    // that a later save is meant to create. Folders already there are left alone, which allows
    // repeated calls with the same name.
    const std::string path = folder.Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
  }
  // A 128 x 88 gray BMP: every output pixel is exactly one source pixel.
  std::string GrayBmp(const std::string& name, std::uint8_t value = 128, int width = 128,
                      int height = 88) {
    const std::string path = Place(name);
    WriteGrayBmp(path, width, height, value);
    return path;
  }
  // Writes a well-formed data file through WriteZektrel; a text of nullopt stands for a file
  // without text, which the tests keep apart from an empty one. Use File for malformed contents.
  std::string Zkt(const std::string& name, const LevelImage& image,
                  const std::optional<std::string>& text) {
    const std::string path = Place(name);
    WriteZektrel(path, image, text);
    return path;
  }
  // Writes the bytes exactly as given, whatever the extension says. This is how the tests get
  // empty pictures, text named like a JPEG and oversized .zkt files.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = Place(name);
    WriteBytes(path, bytes);
    return path;
  }

  // The declaration order matters: workspace is constructed with a reference to window, so window
  // has to come first. Destruction runs in reverse, so the workspace goes before the window it
  // refers to, and the folder goes last.
  TempFolder folder;
  FakeWindow window;
  Workspace workspace{window};
};

// ---- Open by name, by drop and through the menu ----

enum class How { ByName, Dropped, Menu };

// One row of the open table: the files to open, the way they are opened, and the complete list of
// window calls that must result. An empty expected list therefore asserts that the log stays
// empty.
struct OpenCase {
  const char* label;
  How how;
  std::vector<std::string> names;  // inside the test folder; for the menu the dialog's answer
  Log expected;
  const char* currentFile;  // name inside the test folder; empty: stays empty
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OpenCase. Without it a failing case would be printed as raw bytes instead of by its label.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.label; }

// Lays out the same set of files before every parameter, so a row may name any of them and the
// rows do not depend on each other's order.
class OpenScenario : public WorkspaceTest, public ::testing::WithParamInterface<OpenCase> {
 protected:
  void SetUp() override {
    const std::string jpeg = GrayJpeg(128, 88, 128);
    File("IMG_01.JPG", jpeg);
    File("c.jpg", jpeg);
    File("photo.Jpeg", jpeg);
    File("photo.jpe", jpeg);
    GrayBmp("b.BMP");
    // Checks that the fixture really exceeds 256 bytes: the two folder names and their slashes
    // alone make 200 + 1 + 100 + 1 = 302. The name is split over folders because common file
    // systems limit a single component to 255 bytes.
    ASSERT_GT(GrayBmp(kLongName).size(), 256u);
    GrayBmp("small.bmp", 128, 100, 100);
    // Without its quantization tables this JPEG still yields a size but cannot be decoded. The
    // open thus gets as far as SizeSourceView 128x88 and fails only afterwards, unlike text.jpg,
    // which is refused before any view call.
    File("noquant.jpg", WithoutQuantTables(jpeg));
    File("x.jpg", "");
    File("text.jpg", "not a picture\n");
    File("junk.png", "not a picture either\n");
    File("a.txt", "a");
    File("notes.txt", "notes");
    Zkt("pic.zkt", Pattern(), std::nullopt);
  }
};

// Runs one row in three steps: turn names into paths, open them the way the row says, then check
// log, current file and converted image. The workspace is new for each row, so whatever it holds
// afterwards came from this one open.
TEST_P(OpenScenario, CallsTheWindowAsExpected) {
  const OpenCase& c = GetParam();
  std::vector<std::string> paths;
  // The path is joined by hand instead of through Place or GrayBmp, so nothing is created here and
  // "gone.bmp" stays a missing file.
  for (const auto& name : c.names) paths.push_back(folder.Root() + "/" + name);
  switch (c.how) {
    case How::ByName:
      workspace.OpenFile(paths.at(0));
      break;
    case How::Dropped:
      // The reply is queued for each dropped row, though only the row with two pictures and no
      // .zkt file has a Confirm in its expected log. Answering no there makes the drop go on as an
      // ordinary open of the first accepted file.
      window.confirmReplies.push_back(false);  // several pictures: not as a batch
      workspace.FilesDropped(paths);
      break;
    case How::Menu:
      // A row without names stands for a cancelled dialog: the empty Reply is what the fake hands
      // back, and paths.at(0) is not evaluated, which would throw on an empty vector.
      window.openReplies.push_back(paths.empty() ? FakeWindow::Reply() : paths.at(0));
      workspace.OpenMenu();
      break;
  }
  EXPECT_EQ(window.log, c.expected);
  const std::string expectedFile =
      *c.currentFile == '\0' ? std::string() : folder.Root() + "/" + c.currentFile;
  EXPECT_EQ(workspace.CurrentFile(), expectedFile);
  // Derived from the expected log instead of being a column of its own: an image exists exactly
  // when previews were shown. For "empty_jpg" the current file does change, yet no ShowPreviews is
  // listed, so converted() has to be empty.
  const bool previewed = std::count(c.expected.begin(), c.expected.end(), "ShowPreviews") > 0;
  EXPECT_EQ(workspace.converted().has_value(), previewed);
}

// Takes the first list by value and appends to that copy, so shared constants such as
// kOpenedAndConverted stay unchanged for the other rows.
Log Then(Log first, const Log& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The rows separate three outcomes of a bad picture. Undecodable content under a picture name
// shows a message and leaves the current file empty; an empty or damaged JPEG becomes the current
// file but shows no previews; a picture that is too small shows the message and then previews as
// well. The label doubles as the test name, so it must be unique and consist of letters, digits
// and underscores. The pointer from kLongName.c_str() stays valid because that string lives for
// the whole program.
INSTANTIATE_TEST_SUITE_P(
    Workspace, OpenScenario,
    ::testing::Values(
        OpenCase{"jpeg_upper_case", How::ByName, {"IMG_01.JPG"}, kOpenedAndConverted, "IMG_01.JPG"},
        OpenCase{"jpeg_mixed_case", How::ByName, {"photo.Jpeg"}, kOpenedAndConverted, "photo.Jpeg"},
        OpenCase{"bmp", How::ByName, {"b.BMP"}, kOpenedAndConverted, "b.BMP"},
        OpenCase{
            "too_small_to_convert",
            How::ByName,
            {"small.bmp"},
            {"SizeSourceView 100x100", "SetSettings default", "SetAppendText off",
             "PaintSourceView 100x100", "ReadSettings", "ShowMessage 画像変換失敗", "ShowPreviews"},
            "small.bmp"},
        OpenCase{"text_named_jpg", How::ByName, {"text.jpg"}, {"ShowMessage ﾌｧｲﾙ読み込みｴﾗｰ"}, ""},
        OpenCase{"text_named_png", How::ByName, {"junk.png"}, {"ShowMessage ﾌｧｲﾙ読み込みｴﾗｰ"}, ""},
        OpenCase{"missing_bmp", How::ByName, {"gone.bmp"}, {"ShowMessage ﾌｧｲﾙ読み込みｴﾗｰ"}, ""},
        OpenCase{"empty_jpg",
                 How::ByName,
                 {"x.jpg"},
                 {"SizeSourceView 0x0", "SetSettings default", "SetAppendText off",
                  "ShowMessage ﾌｧｲﾙ読み込みｴﾗｰ"},
                 "x.jpg"},
        OpenCase{"jpeg_failing_to_decode",
                 How::ByName,
                 {"noquant.jpg"},
                 {"SizeSourceView 128x88", "SetSettings default", "SetAppendText off",
                  "ShowMessage ﾌｧｲﾙ読み込みｴﾗｰ"},
                 "noquant.jpg"},
        OpenCase{"zkt",
                 How::ByName,
                 {"pic.zkt"},
                 {"SizeSourceView 0x0", "SetAppendText off", "ShowPreviews"},
                 "pic.zkt"},
        OpenCase{"not_a_picture", How::ByName, {"notes.txt"}, {}, ""},
        OpenCase{
            "jpe_read_by_content", How::ByName, {"photo.jpe"}, kOpenedAndConverted, "photo.jpe"},
        OpenCase{"drop_first_accepted_only",
                 How::Dropped,
                 {"a.txt", "b.BMP", "c.jpg"},
                 Then({"Confirm 2 枚の画像を今の設定で一括変換しますか?"}, kOpenedAndConverted),
                 "b.BMP"},
        OpenCase{"drop_zkt_among_pictures",
                 How::Dropped,
                 {"notes.txt", "pic.zkt", "c.jpg"},
                 {"SizeSourceView 0x0", "SetAppendText off", "ShowPreviews"},
                 "pic.zkt"},
        OpenCase{"drop_nothing_accepted", How::Dropped, {"notes.txt"}, {}, ""},
        OpenCase{"drop_long_name_uncut",
                 How::Dropped,
                 {kLongName},
                 kOpenedAndConverted,
                 kLongName.c_str()},
        OpenCase{"menu",
                 How::Menu,
                 {"IMG_01.JPG"},
                 Then({"AskOpenFile"}, kOpenedAndConverted),
                 "IMG_01.JPG"},
        OpenCase{"menu_cancelled", How::Menu, {}, {"AskOpenFile"}, ""}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.label; });

// Checks that text, check box and settings are reset by opening a picture, both when it converts
// and when it is empty and the old preview stays.
TEST_F(WorkspaceTest, OpeningAPictureResetsSettingsAndTextEvenWhenItCannotConvert) {
  struct Case {
    std::string path;
    LevelImage shown;  // the converted image afterwards
  };
  const Case cases[] = {
      {GrayBmp("gray.bmp"), Uniform(170)},  // converted with the reset settings
      {File("x.jpg", ""), Pattern()},       // empty: the preview stays as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Opening memo.zkt first gives every row the same start: a text, the check box on and
    // Pattern() as the image. That is why the row with the empty picture expects Pattern()
    // afterwards.
    workspace.OpenFile(Zkt("memo.zkt", Pattern(), "memo"));
    ASSERT_TRUE(workspace.appendText());
    // Moves the settings before the open, so that the comparison with a default ConversionSettings
    // shows they were reset by it.
    window.settings = {Anchor::BottomRight, GrayMethod::Mean, LevelMethod::Dither, 150};
    workspace.OpenFile(c.path);
    EXPECT_EQ(window.settings, ConversionSettings{});
    EXPECT_EQ(workspace.AddText(), "");
    EXPECT_FALSE(workspace.appendText());
    EXPECT_EQ(window.appendText, false);
    EXPECT_EQ(workspace.CurrentFile(), c.path);
    EXPECT_EQ(workspace.converted(), c.shown);
  }
}

// The second open fails, and the Transform that follows is the probe: painting a 128x88 source
// again proves the gray picture is still loaded, not just still named as the current file.
TEST_F(WorkspaceTest, AFailedLoadKeepsThePreviousPicture) {
  const std::string gray = GrayBmp("gray.bmp");
  workspace.OpenFile(gray);
  workspace.OpenFile(File("text.jpg", "not a picture"));
  // Drops the calls of both opens, including the error message of the second, so that the
  // comparison below sees Transform alone.
  window.TakeLog();
  workspace.Transform();
  EXPECT_EQ(window.log, (Log{"PaintSourceView 128x88", "ReadSettings", "ShowPreviews"}));
  EXPECT_EQ(workspace.CurrentFile(), gray);
}

// ---- Transform ----

TEST_F(WorkspaceTest, TransformReadsTheSettingsAtThatMoment) {
  // The open itself already converts with the default settings, turning gray 128 into 170. The
  // later steps change a field of the window's settings and call Transform, which has to read them
  // anew: brightness 0 gives black and 200 gives white.
  workspace.OpenFile(GrayBmp("gray.bmp"));
  ASSERT_TRUE(AllPixels(*workspace.converted(), 170));
  window.settings.brightness = 0;
  workspace.Transform();
  EXPECT_TRUE(AllPixels(*workspace.converted(), 0));
  window.settings.brightness = 200;
  workspace.Transform();
  EXPECT_TRUE(AllPixels(*workspace.converted(), 255));
  // Guards the dereferences below; an ASSERT ends the test here if the window was not given both
  // previews.
  ASSERT_TRUE(window.shownImage && window.shownBigView);
  EXPECT_EQ(*window.shownImage, *workspace.converted());
  // Recomputes the enlarged view from the converted image, so the two previews cannot come from
  // different conversions without this failing.
  EXPECT_EQ(window.shownBigView->pixels, BigView(*workspace.converted()).pixels);
}

// "画面の見え方で表示": the previews in the display model's grays, the file in the levels.
TEST_F(WorkspaceTest, ScreenPreviewShowsTheDisplayGraysAndKeepsTheLevels) {
  workspace.OpenFile(GrayBmp("gray.bmp"));  // level 2 everywhere
  // Holds one display gray per level, in level order. The picture is level 2 everywhere, so its
  // preview must show entry 2, which is 190, while converted() keeps 170.
  window.settings.display = {{0, 60, 190, 255}};
  window.screenPreview = true;
  workspace.Transform();
  EXPECT_TRUE(AllPixels(*workspace.converted(), 170));
  ASSERT_TRUE(window.shownImage && window.shownBigView);
  EXPECT_TRUE(AllPixels(*window.shownImage, 190));
  EXPECT_EQ(window.shownBigView->pixels, BigView(*window.shownImage).pixels);
  // With the preview option off the same conversion is shown in its own levels again, so 190 must
  // not linger in the shown image.
  window.screenPreview = false;
  workspace.Transform();
  EXPECT_TRUE(AllPixels(*window.shownImage, 170));
}

// Dithering draws on a generator kept by the workspace, so converting twice gives two different
// images, while Uniform and MaxMin give the same image each time. The last part also pins down
// where the sequence starts.
TEST_F(WorkspaceTest, DitheringAdvancesTheGeneratorOtherMethodsRepeat) {
  const std::string gray = GrayBmp("gray.bmp");
  workspace.OpenFile(gray);
  for (const LevelMethod method : {LevelMethod::Uniform, LevelMethod::MaxMin}) {
    SCOPED_TRACE(static_cast<int>(method));
    window.settings.levelMethod = method;
    workspace.Transform();
    const LevelImage first = *workspace.converted();
    workspace.Transform();
    EXPECT_EQ(*workspace.converted(), first);
  }
  window.settings.levelMethod = LevelMethod::Dither;
  workspace.Transform();
  const LevelImage first = *workspace.converted();
  workspace.Transform();
  EXPECT_NE(*workspace.converted(), first);

  // A new workspace starts its own generator at the beginning of the sequence.
  FakeWindow otherWindow;
  Workspace other(otherWindow);
  other.OpenFile(gray);
  // The method has to be set after OpenFile, because opening a picture resets the window's
  // settings to the defaults.
  otherWindow.settings.levelMethod = LevelMethod::Dither;
  other.Transform();
  // The first workspace ran its Uniform and MaxMin conversions before its first dithering, and
  // this one did not. Equal images therefore also show that those conversions take nothing from
  // the generator; if one did, the sequences would be out of step here.
  EXPECT_EQ(*other.converted(), first);
}

// Goes through three states with nothing to convert: nothing opened, a .zkt file opened, and an
// empty picture opened. Each must show one message and no other window call, and an image already
// there must survive; the .zkt state has wording of its own.
TEST_F(WorkspaceTest, TransformWithoutAPictureOnlySaysSo) {
  const std::string message = "ShowMessage 画像が読み込まれていません";
  workspace.Transform();
  EXPECT_EQ(window.TakeLog(), Log{message});
  EXPECT_FALSE(workspace.converted());

  workspace.OpenFile(Zkt("pic.zkt", Pattern(), std::nullopt));
  window.TakeLog();
  workspace.Transform();
  EXPECT_EQ(window.TakeLog(), Log{"ShowMessage " + std::string(kNoPictureInZktMessage)});
  EXPECT_EQ(workspace.converted(), Pattern());

  workspace.OpenFile(File("x.jpg", ""));  // an empty picture
  window.TakeLog();
  workspace.Transform();
  EXPECT_EQ(window.TakeLog(), Log{message});
  EXPECT_EQ(workspace.converted(), Pattern());
}

// A .zkt file holds a result, not a picture: nothing of the picture open before reaches it, by
// 変換, by a setting with auto-convert on, or by Save.
TEST_F(WorkspaceTest, NothingOfAnEarlierPictureReachesAnOpenedDataFile) {
  // A picture is opened first so that there is something that could leak into the data file;
  // without it the checks below would pass trivially.
  workspace.OpenFile(GrayBmp("gray.bmp"));
  const std::string zkt = Zkt("pic.zkt", Pattern(), std::nullopt);
  window.TakeLog();
  workspace.OpenFile(zkt);
  ASSERT_EQ(workspace.converted(), Pattern());
  EXPECT_FALSE(window.document.convertible);
  EXPECT_EQ(window.document.sourceWidth, 0);
  EXPECT_EQ(window.TakeLog().front(), "SizeSourceView 0x0");  // the view lets go of the photo
  workspace.Transform();
  EXPECT_EQ(window.TakeLog(), Log{"ShowMessage " + std::string(kNoPictureInZktMessage)});
  // In contrast to the explicit Transform above, an automatic conversion with nothing to convert
  // stays silent: the log is empty, without even the message.
  workspace.SetAutoConvert(true);
  window.settings.brightness = 50;
  workspace.SettingsChanged();
  EXPECT_EQ(window.TakeLog(), Log{});
  EXPECT_EQ(workspace.converted(), Pattern());
  EXPECT_FALSE(window.document.unsaved);
  // Saves the data file over itself. The name exists already, so the replace question needs its
  // own reply; reading the file back then shows that the image written is the one opened.
  window.saveReplies.push_back(zkt);
  window.replaceReplies.push_back(true);
  workspace.Save();
  EXPECT_EQ(ReadZektrel(zkt).image, Pattern());
}

TEST_F(WorkspaceTest, ConversionErrorShowsWhitePreviewsThatSaveWrites) {
  workspace.OpenFile(Zkt("black.zkt", Uniform(0), std::nullopt));
  // The width of 100 is below 128, so the conversion fails even though the height of 100 would be
  // enough.
  workspace.OpenFile(GrayBmp("small.bmp", 128, 100, 100));
  ASSERT_TRUE(workspace.converted() && workspace.bigView());
  EXPECT_TRUE(AllPixels(*workspace.converted(), 255));
  EXPECT_TRUE(std::all_of(workspace.bigView()->pixels.begin(), workspace.bigView()->pixels.end(),
                          [](std::uint8_t value) { return value == 255; }));
  EXPECT_EQ(window.shownImage, Uniform(255));

  // The white image counts as a result like any other: Save offers the dialog and writes it.
  const std::string out = Place("white.zkt");
  window.saveReplies.push_back(out);
  workspace.Save();
  EXPECT_EQ(ReadZektrel(out).image, Uniform(255));
}

// ---- Zektrel files ----

TEST_F(WorkspaceTest, OpensDataFilesWithAndWithoutText) {
  // Checks that a data file brings its own text and check box state but leaves the settings alone,
  // the opposite of what opening a picture does to them.
  struct Case {
    const char* label;
    std::optional<std::string> text;
    Log expected;
  };
  const Case cases[] = {
      {"with_text", kCoverCp932, {"SizeSourceView 0x0", "SetAppendText on", "ShowPreviews"}},
      {"without_text", std::nullopt, {"SizeSourceView 0x0", "SetAppendText off", "ShowPreviews"}},
  };
  workspace.OpenFile(GrayBmp("gray.bmp"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Puts another image and text in place before each row, so the values found afterwards can
    // only come from the row's own file. This matters most for "without_text", where the old text
    // has to be gone.
    workspace.OpenFile(Zkt("editing.zkt", Uniform(85), "text being edited"));
    window.settings.brightness = 150;
    const std::string path = Zkt(std::string(c.label) + ".zkt", Pattern(), c.text);
    window.TakeLog();
    workspace.OpenFile(path);
    EXPECT_EQ(window.log, c.expected);
    EXPECT_EQ(workspace.CurrentFile(), path);
    EXPECT_EQ(workspace.AddText(), c.text.value_or(""));
    EXPECT_EQ(workspace.appendText(), c.text.has_value());
    EXPECT_EQ(workspace.converted(), Pattern());
    // The settings stay as they were; the picture shown before is let go.
    EXPECT_EQ(window.settings.brightness, 150);
    EXPECT_EQ(workspace.source(), nullptr);
  }
}

// Each row fails to open and must leave file, text, check box and image as they were. The good
// file is opened again per row, so one row's damage could not hide in the next.
TEST_F(WorkspaceTest, AFailedDataFileOpenChangesNothing) {
  struct Case {
    const char* label;
    std::optional<std::string> bytes;  // none: the file does not exist
    const char* message;
  };
  // The first row passes an explicit length of 2 because its data starts with a zero byte; built
  // from the literal alone, the string would end there and be empty.
  const Case cases[] = {
      {"width_zero", std::string("\x00\x58", 2), "ﾌｧｲﾙﾌｫｰﾏｯﾄ不正"},
      {"height_too_large", std::string("\x20\x59"), "ﾌｧｲﾙﾌｫｰﾏｯﾄ不正"},
      {"one_byte", std::string("\x20"), "ﾌｧｲﾙﾌｫｰﾏｯﾄ不正"},
      {"missing", std::nullopt, "ﾌｧｲﾙ読込失敗"},
  };
  const std::string good = Zkt("good.zkt", Pattern(), "memo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    workspace.OpenFile(good);
    // The name is joined without creating anything, and the file is written only if the row has
    // bytes. The "missing" row thus tests an absent file, which has a different message from a
    // malformed one.
    const std::string path = folder.Root() + "/" + c.label + ".zkt";
    if (c.bytes) WriteBytes(path, *c.bytes);
    window.TakeLog();
    workspace.OpenFile(path);
    EXPECT_EQ(window.log, Log{std::string("ShowMessage ") + c.message});
    EXPECT_EQ(workspace.CurrentFile(), good);
    EXPECT_EQ(workspace.AddText(), "memo");
    EXPECT_TRUE(workspace.appendText());
    EXPECT_EQ(workspace.converted(), Pattern());
  }
}

// ---- Save ----

struct ProposalCase {
  const char* label;
  std::function<void(WorkspaceTest&)> before;
  const char* folder;  // inside the test folder; null: no folder proposed
  const char* name;
};
void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.label; }

// The preparation differs per row and comes from its before function, so the class needs no SetUp
// of its own.
class SaveProposal : public WorkspaceTest, public ::testing::WithParamInterface<ProposalCase> {};

// Brings the workspace into the row's state, then opens the save dialog just to see what it was
// offered. The dialog is answered with a cancel, so the row under test writes nothing.
TEST_P(SaveProposal, ProposesFolderAndName) {
  const ProposalCase& c = GetParam();
  c.before(*this);
  const std::string expectedFolder = c.folder ? folder.Root() + "/" + c.folder : std::string();
  // Must come after before(), which opens and in some rows also saves; those calls would otherwise
  // stand in front of the AskSaveFile line.
  window.TakeLog();
  window.saveReplies.push_back(std::nullopt);
  workspace.Save();
  EXPECT_EQ(window.log, Log{"AskSaveFile " + expectedFolder + " | " + c.name});
}

void OpenScan(WorkspaceTest& t) { t.workspace.OpenFile(t.GrayBmp("x/scan.bmp")); }

// Goes through Place so that the target folder exists; Save reports an error for a missing folder
// instead of creating it.
void SaveScanTo(WorkspaceTest& t, const std::string& name) {
  OpenScan(t);
  t.window.saveReplies.push_back(t.Place(name));
  t.workspace.Save();
}

// The proposal follows the current file: its folder, and its name with the part after the last dot
// replaced by "zkt". So "x/a.v2.bmp" gives "a.v2.zkt", and "out/result", which has no dot, gives
// "result.zkt". After a save the saved file is the current one, which moves the proposal from "x/"
// to "out/".
INSTANTIATE_TEST_SUITE_P(
    Workspace, SaveProposal,
    ::testing::Values(
        ProposalCase{"after_bmp", OpenScan, "x/", "scan.zkt"},
        ProposalCase{"after_zkt",
                     [](WorkspaceTest& t) {
                       t.workspace.OpenFile(t.Zkt("x/old.zkt", Pattern(), std::nullopt));
                     },
                     "x/", "old.zkt"},
        ProposalCase{"after_utf8_name",
                     [](WorkspaceTest& t) {
                       t.workspace.OpenFile(t.File("pics/表紙.jpg", GrayJpeg(128, 88, 9)));
                     },
                     "pics/", "表紙.zkt"},
        ProposalCase{"last_dot_only",
                     [](WorkspaceTest& t) { t.workspace.OpenFile(t.GrayBmp("x/a.v2.bmp")); }, "x/",
                     "a.v2.zkt"},
        ProposalCase{"after_save", [](WorkspaceTest& t) { SaveScanTo(t, "out/out.zkt"); }, "out/",
                     "out.zkt"},
        ProposalCase{"after_save_without_extension",
                     [](WorkspaceTest& t) { SaveScanTo(t, "out/result"); }, "out/", "result.zkt"}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.label; });

// Trimming and writing are separate: Save trims the text it keeps in each row, but writes it only
// if the check box is on and something is left after trimming.
TEST_F(WorkspaceTest, SaveTrimsTheTextAndWritesItOnlyWhenAppended) {
  struct Case {
    const char* label;
    std::string text;  // as the opened file holds it
    bool append;
    std::optional<std::string> written;
    std::string kept;  // AddText afterwards
  };
  // Blanks and line breaks go from the two ends only, so " a\r\n\r\nb " keeps its inner breaks.
  // Text made of blanks alone is written as no text at all, not as an empty one, hence nullopt
  // despite the check box being on.
  const Case cases[] = {
      {"appended", "\r\n\r\nabc\r\n", true, "abc", "abc"},
      {"check_box_cleared", "  abc \t", false, std::nullopt, "abc"},
      {"only_blanks", "\r\n \r\n", true, std::nullopt, ""},
      {"inner_breaks_kept", " a\r\n\r\nb ", true, "a\r\n\r\nb", "a\r\n\r\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = Zkt("in.zkt", Pattern(), c.text);
    workspace.OpenFile(source);
    // Plays the user's click. Opening a file with text turns the check box on, so the
    // "check_box_cleared" row has to clear it here.
    workspace.AppendTextChanged(c.append);
    // A separate output name per row keeps the target new, so no replace question appears in the
    // log.
    const std::string out = Place(std::string(c.label) + ".zkt");
    window.saveReplies.push_back(out);
    window.TakeLog();
    workspace.Save();
    EXPECT_EQ(window.log, Log{"AskSaveFile " + folder.Root() + "/ | in.zkt"});
    EXPECT_EQ(workspace.AddText(), c.kept);
    EXPECT_EQ(workspace.CurrentFile(), out);
    const ZektrelContents saved = ReadZektrel(out);
    EXPECT_EQ(saved.image, Pattern());
    // Presence is checked apart from the contents, because an absent text and an empty one both
    // read back as "".
    EXPECT_EQ(saved.textPresent, c.written.has_value());
    EXPECT_EQ(saved.text, c.written.value_or(""));
  }
}

TEST_F(WorkspaceTest, SaveCancelledWritesNothing) {
  const std::string gray = GrayBmp("gray.bmp");
  workspace.OpenFile(gray);
  window.TakeLog();
  // An empty reply is how the fake answers a dialog the user cancels.
  window.saveReplies.push_back(std::nullopt);
  workspace.Save();
  EXPECT_EQ(window.log, Log{"AskSaveFile " + folder.Root() + "/ | gray.zkt"});
  EXPECT_FALSE(std::filesystem::exists(folder.Root() + "/gray.zkt"));
  EXPECT_EQ(workspace.CurrentFile(), gray);
}

// Without an image the message replaces the save dialog, so no reply is queued. The workspace also
// counts as unchanged, and MayClose agrees without a question.
TEST_F(WorkspaceTest, SaveWithNothingConvertedSaysSoBeforeAnyDialog) {
  workspace.Save();
  EXPECT_EQ(window.TakeLog(), (Log{"ShowMessage 保存する画像がありません"}));
  EXPECT_EQ(workspace.CurrentFile(), "");
  EXPECT_TRUE(workspace.MayClose());
}

TEST_F(WorkspaceTest, AFailedSaveKeepsCurrentFileAndShowsOneMessage) {
  const std::string gray = GrayBmp("gray.bmp");
  // Place creates "taken.zkt" as a folder, so that a save under this very name must fail although
  // its parent exists. The file inside serves as a witness: it is read at the end to show the
  // folder was left alone.
  const std::string folderNamedZkt = Place("taken.zkt/inside.txt");
  WriteBytes(folderNamedZkt, "x");
  for (const std::string& path :
       {folder.Root() + "/no/such/folder/out.zkt", folder.Root() + "/taken.zkt"}) {
    SCOPED_TRACE(path);
    workspace.OpenFile(gray);
    window.TakeLog();
    window.saveReplies.push_back(path);
    workspace.Save();
    // Even for the name taken by a folder there is no replace question, just the one failure
    // message.
    EXPECT_EQ(window.log,
              (Log{"AskSaveFile " + folder.Root() + "/ | gray.zkt", "ShowMessage ﾌｧｲﾙ保存失敗"}));
    EXPECT_EQ(workspace.CurrentFile(), gray);
  }
  EXPECT_EQ(ReadBytes(folderNamedZkt), "x");
}

// ---- Saving never destroys a file ----

TEST_F(WorkspaceTest, SaveReplacesAFileOnlyWhenTheUserSaysSoAndNeverThePicture) {
  const std::string picture = GrayBmp("photo.bmp");
  const std::string pictureBytes = ReadBytes(picture);
  struct Case {
    const char* label;
    const char* chosen;         // the name given in the save dialog
    const char* linkTo;         // when set, `chosen` is a symbolic link to this name
    const char* existing;       // the name of a file there before, holding "old"
    std::optional<bool> reply;  // the answer to "replace?", when it is asked
    std::string message;        // the one message shown, if any
    bool written;               // whether `existing` (or `chosen`) holds the new file
  };
  // Rows with a reply expect the replace question; rows without one expect to be decided without
  // asking. The picture the image came from is refused outright, also when it is reached through a
  // link.
  const Case cases[] = {
      {"new_file", "new.zkt", nullptr, nullptr, std::nullopt, "", true},
      {"existing_kept", "old.zkt", nullptr, "old.zkt", false, "", false},
      {"existing_replaced", "old.zkt", nullptr, "old.zkt", true, "", true},
      {"link_target_replaced", "link.zkt", "target.zkt", "target.zkt", true, "", true},
      {"the_picture", "photo.bmp", nullptr, nullptr, std::nullopt, "元の画像ﾌｧｲﾙには保存できません",
       false},
      {"the_picture_by_a_link", "alias.zkt", "photo.bmp", nullptr, std::nullopt,
       "元の画像ﾌｧｲﾙには保存できません", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    workspace.OpenFile(picture);
    // The expected bytes are encoded before the save from the image now held, without text,
    // because a freshly opened picture has none.
    const std::string expected = EncodeZektrel(*workspace.converted(), std::nullopt);
    const std::string chosen = folder.Path(c.chosen);
    if (c.existing) WriteBytes(folder.Path(c.existing), "old");
    // The link target is a bare name, which the system resolves from the folder of the link, so it
    // lands on the file of that name in the test folder.
    if (c.linkTo) std::filesystem::create_symlink(c.linkTo, chosen);
    window.TakeLog();
    window.saveReplies.push_back(chosen);
    if (c.reply) window.replaceReplies.push_back(*c.reply);
    workspace.Save();

    Log log{"AskSaveFile " + folder.Root() + "/ | photo.zkt"};
    // The question names the path the user chose, which for a link is the link and not its target.
    if (c.reply) log.push_back("AskReplace " + chosen);
    if (!c.message.empty()) log.push_back("ShowMessage " + c.message);
    EXPECT_EQ(window.TakeLog(), log);
    // Picks the file whose contents count. For "link_target_replaced" that is target.zkt, since
    // the save has to go through the link. The two picture rows have no existing file and are
    // covered by the comparison with pictureBytes below.
    const std::string written = folder.Path(c.existing ? c.existing : c.chosen);
    if (c.written) {
      EXPECT_EQ(ReadBytes(written), expected);
      EXPECT_EQ(workspace.CurrentFile(), chosen);
    } else if (c.existing) {
      EXPECT_EQ(ReadBytes(written), "old");
    }
    if (c.linkTo) {
      // A save that replaced the link by a regular file would leave the target old; the link has
      // to survive in refused rows as well.
      EXPECT_TRUE(std::filesystem::is_symlink(chosen));
    }
    EXPECT_EQ(ReadBytes(picture), pictureBytes);
    // Clears the row's files because names are reused: "old.zkt" would otherwise already exist for
    // the next row. The name may be listed twice, as chosen and as existing, which is harmless
    // because remove just returns false for a missing file. The picture stays, since every row
    // opens it again.
    for (const char* name : {c.chosen, c.linkTo, c.existing}) {
      if (name && std::string(name) != "photo.bmp") std::filesystem::remove(folder.Path(name));
    }
  }
}

TEST_F(WorkspaceTest, SaveWarnsBeforeATextIsCut) {
  // A file written by another tool may hold more text than a saved file keeps.
  const std::string long_text(1300, 'a');
  // The text is appended behind the encoded image by hand. Of its 1300 bytes a saved file keeps
  // 1276, so the question must speak of 1300 - 1276 = 24 bytes.
  const std::string source = File("long.zkt", EncodeZektrel(Pattern(), std::nullopt) + long_text);
  const std::string out = folder.Path("out.zkt");
  const std::string question =
      "Confirm ﾃｷｽﾄの 24 ﾊﾞｲﾄは保存されません (保存されるのは先頭の 1276 ﾊﾞｲﾄ)。保存しますか?";
  workspace.OpenFile(source);
  ASSERT_EQ(workspace.AddText(), long_text);
  window.TakeLog();
  // The two answers serve the two saves below in order. After the first, a no, the save dialog
  // does not open, which is why its reply is queued only before the second save.
  window.confirmReplies = {false, true};
  workspace.Save();
  EXPECT_EQ(window.TakeLog(), Log{question});
  EXPECT_FALSE(std::filesystem::exists(out));

  window.saveReplies.push_back(out);
  workspace.Save();
  EXPECT_EQ(window.TakeLog(), (Log{question, "AskSaveFile " + folder.Root() + "/ | long.zkt"}));
  EXPECT_EQ(ReadBytes(out), EncodeZektrel(Pattern(), std::nullopt) + std::string(1276, 'a'));
}

// Whatever replaces the image and the text (the open menu, a drop, a recent file, a .zkt file)
// asks as quitting does, and Cancel keeps everything as it was.
TEST_F(WorkspaceTest, EveryOpenAsksBeforeAChangedImageOrTextIsReplaced) {
  const std::string first = GrayBmp("first.bmp", 100);
  const std::string other = GrayBmp("other.bmp", 200);
  const std::string zkt = Zkt("other.zkt", Pattern(), std::nullopt);
  // Each entry does a complete open including the replies it needs, so the loop can run it twice:
  // once to be cancelled, once to go through.
  const std::vector<std::pair<const char*, std::function<void()>>> opens = {
      {"menu",
       [&] {
         window.openReplies.push_back(other);
         workspace.OpenMenu();
       }},
      {"drop", [&] { workspace.FilesDropped({other}); }},
      {"recent", [&] { workspace.OpenFile(other); }},
      {"zkt", [&] { workspace.OpenFile(zkt); }},
  };
  for (const auto& [label, open] : opens) {
    SCOPED_TRACE(label);
    // The reply is queued only when the question will come. Queued without need it would stay in
    // the fake and answer the next question in place of the Cancel below.
    if (workspace.Modified()) window.saveChangesReplies.push_back(SaveChoice::Discard);
    workspace.OpenFile(first);
    // The check box has to be on for the text to count as an unsaved change; a text that is not
    // appended would not be saved and raises no question.
    workspace.AppendTextChanged(true);
    window.editorReplies.push_back("memo");
    workspace.EditText();
    window.TakeLog();

    window.saveChangesReplies.push_back(SaveChoice::Cancel);
    open();
    EXPECT_EQ(workspace.CurrentFile(), first);
    EXPECT_EQ(workspace.AddText(), "memo");
    EXPECT_TRUE(workspace.Modified());

    // Now the question is answered with Save, so the memo must first reach its own file, and only
    // then does the new file take over.
    window.saveChangesReplies.push_back(SaveChoice::Save);
    window.saveReplies.push_back(Place(std::string(label) + ".zkt"));
    open();
    EXPECT_EQ(ReadZektrel(Place(std::string(label) + ".zkt")).text, "memo");
    EXPECT_NE(workspace.CurrentFile(), first);
    EXPECT_NE(std::find(window.log.begin(), window.log.end(), "AskSaveChanges"), window.log.end());
  }
  // Nothing changed: no question.
  window.TakeLog();
  workspace.OpenFile(first);
  EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "AskSaveChanges"), 0);
}

// MayClose has to ask exactly when something is unsaved, and may return true after Save only if
// the save really took place: a cancelled save dialog keeps the window open.
TEST_F(WorkspaceTest, ClosingAsksOnlyAfterAChangeAndSavesWhenTold) {
  struct Case {
    const char* label;
    std::function<void(WorkspaceTest&)> change;
    std::optional<SaveChoice> reply;    // nothing: no question is asked
    std::optional<std::string> saveTo;  // the save dialog's answer, when it opens
    bool closes;
  };
  const auto brighter = [](WorkspaceTest& t) {
    t.window.settings.brightness = 150;
    t.workspace.Transform();
  };
  // Converting again with the same settings gives an equal image, which must not count as a
  // change; a plain "was converted" flag would wrongly ask here.
  const auto sameAgain = [](WorkspaceTest& t) { t.workspace.Transform(); };
  const auto textTyped = [](WorkspaceTest& t) {
    t.workspace.AppendTextChanged(true);
    t.window.editorReplies.push_back("memo");
    t.workspace.EditText();
  };
  // The lambda captures brighter by copy, since it is a local that a std::function would otherwise
  // have to refer to.
  const auto savedAfterChange = [brighter](WorkspaceTest& t) {
    brighter(t);
    t.window.saveReplies.push_back(t.folder.Path("saved.zkt"));
    t.workspace.Save();
  };
  const Case cases[] = {
      {"just_opened", [](WorkspaceTest&) {}, std::nullopt, std::nullopt, true},
      {"converted_to_the_same_image", sameAgain, std::nullopt, std::nullopt, true},
      {"saved_since", savedAfterChange, std::nullopt, std::nullopt, true},
      {"image_changed_cancel", brighter, SaveChoice::Cancel, std::nullopt, false},
      {"image_changed_discard", brighter, SaveChoice::Discard, std::nullopt, true},
      {"image_changed_save", brighter, SaveChoice::Save, "closing.zkt", true},
      {"image_changed_save_cancelled", brighter, SaveChoice::Save, std::nullopt, false},
      {"text_typed_save", textTyped, SaveChoice::Save, "memo.zkt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    window.settings = {};
    // What the case before left unsaved is discarded first.
    if (workspace.Modified()) window.saveChangesReplies.push_back(SaveChoice::Discard);
    workspace.OpenFile(GrayBmp("gray.bmp"));
    c.change(*this);
    window.TakeLog();
    if (c.reply) window.saveChangesReplies.push_back(*c.reply);
    const bool asksForName = c.reply == SaveChoice::Save;
    // A row with Save but without saveTo answers the save dialog with a cancel; this is the row
    // that must not close.
    if (asksForName)
      window.saveReplies.push_back(c.saveTo ? folder.Path(*c.saveTo) : FakeWindow::Reply());
    EXPECT_EQ(workspace.MayClose(), c.closes);
    Log log;
    if (c.reply) log.push_back("AskSaveChanges");
    if (asksForName) log.push_back("AskSaveFile " + folder.Root() + "/ | gray.zkt");
    EXPECT_EQ(window.TakeLog(), log);
    if (c.saveTo) {
      const ZektrelContents saved = ReadZektrel(folder.Path(*c.saveTo));
      EXPECT_EQ(saved.image, *workspace.converted());
      // Covers both kinds of change: after a new image the text read back is "", after typing it
      // is "memo", and in both cases AddText holds the same.
      EXPECT_EQ(saved.text, workspace.AddText());
      EXPECT_FALSE(workspace.Modified());
    }
  }
}

// The window's words for an output already there (the test's expectation, not the code's).
constexpr char kOutputExistsWords[] =
    ".zkt ﾌｧｲﾙが既にあります。置き換えるには「既にある .zkt ﾌｧｲﾙを置き換える」をｵﾝにしてください";

// ---- The appended text ----

// The question for a substitute as the fake logs it: the reason of a refusal first, the
// character, and in brackets what the field holds.
std::string EncodingQuestion(const std::string& character, const std::string& offered,
                             const std::string& refusal = "") {
  return "AskSubstitute " + (refusal.empty() ? "" : refusal + "\n") +
         "ﾃｷｽﾄに保存できない文字があります: " + character +
         "\n代わりに保存する文字 (Shift-JIS の1文字、ｷｬﾝｾﾙで編集に戻ります): [" + offered + "]";
}

// Text is edited as UTF-8 and kept in code page 932, so characters may not fit. The rows follow
// what happens then: ask for a substitute, ask again after an unusable one, and on cancel return
// to the editor.
TEST_F(WorkspaceTest, EditTextTrimsAndNeverLosesWhatWasTyped) {
  struct Case {
    const char* label;
    std::vector<FakeWindow::Reply> replies;
    std::string kept;                // AddText afterwards
    std::vector<std::string> shown;  // what the editor was opened with, in turn
    Log messages;
    std::vector<FakeWindow::Reply> substitutes = {};  // the answers to the question for one
    std::string status = {};                          // the status line after a substitution
  };
  const std::string emoji = "行😀";
  // The row order matters, because one workspace serves them all and remembers the last
  // substitute: "the_last_choice_offered" expects "■" only because the row before chose it.
  // Cancelling the question reopens the editor with the typed text, not with the stored one, hence
  // the second entry in shown. One answer covers the whole text: "€ 行😀" asks about "€" alone and
  // becomes "? 行?".
  const Case cases[] = {
      {"ok_trims", {"\r\n\r\nabc\r\n"}, "abc", {"表紙"}, {}},
      {"cancel_keeps", {std::nullopt}, kCoverCp932, {"表紙"}, {}},
      {"line_feeds_become_crlf", {"a\nb\n"}, "a\r\nb", {"表紙"}, {}},
      {"empty", {""}, "", {"表紙"}, {}},
      {"unencodable_then_fixed",
       {emoji, "行"},
       Utf8ToCp932("行"),
       {"表紙", emoji},
       {EncodingQuestion("😀", "?")},
       {std::nullopt}},
      {"unencodable_then_cancel",
       {emoji, std::nullopt},
       kCoverCp932,
       {"表紙", emoji},
       {EncodingQuestion("😀", "?")},
       {std::nullopt}},
      {"unencodable_substituted",
       {"€ 行😀"},
       Utf8ToCp932("? 行?"),
       {"表紙"},
       {EncodingQuestion("€", "?")},
       {"?"},
       "「?」に置き換えた文字: €😀"},
      // Anything but one character Shift-JIS holds is refused with the reason and asked again.
      {"chosen_after_refusals",
       {"€ 行😀"},
       Utf8ToCp932("■ 行■"),
       {"表紙"},
       {EncodingQuestion("€", "?"),
        EncodingQuestion("€", "ab", "「ab」は Shift-JIS で保存できる1文字ではありません"),
        EncodingQuestion("€", "😀", "「😀」は Shift-JIS で保存できる1文字ではありません"),
        EncodingQuestion("€", "", "文字が入力されていません")},
       {"ab", "😀", "", "■"},
       "「■」に置き換えた文字: €😀"},
      // The last choice is offered first the next time.
      {"the_last_choice_offered",
       {"😀"},
       Utf8ToCp932("■"),
       {"表紙"},
       {EncodingQuestion("😀", "■")},
       {"■"},
       "「■」に置き換えた文字: 😀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A row that changed the text leaves it unsaved, so the reopening below would ask; the answer
    // is queued only in that case.
    if (workspace.Modified()) window.saveChangesReplies.push_back(SaveChoice::Discard);
    workspace.OpenFile(Zkt("cover.zkt", Pattern(), kCoverCp932));
    window.TakeLog();
    // These lists are kept apart from the log, so TakeLog does not empty them and they have to be
    // cleared on their own.
    window.editorTexts.clear();
    window.statuses.clear();
    window.editorReplies.assign(c.replies.begin(), c.replies.end());
    window.substituteReplies.assign(c.substitutes.begin(), c.substitutes.end());
    workspace.EditText();
    EXPECT_EQ(workspace.AddText(), c.kept);
    EXPECT_EQ(window.editorTexts, c.shown);
    // Empty queues prove that each prepared answer was asked for; a question skipped too early
    // would leave one behind.
    EXPECT_TRUE(window.editorReplies.empty());
    EXPECT_TRUE(window.substituteReplies.empty());
    // Keeps only messages and substitute questions, so that the other window calls of an edit do
    // not have to be listed per row.
    Log messages;
    std::copy_if(window.log.begin(), window.log.end(), std::back_inserter(messages),
                 [](const std::string& call) {
                   return call.starts_with("ShowMessage") || call.starts_with("AskSubstitute");
                 });
    EXPECT_EQ(messages, c.messages);
    // The status names the substitute and every character replaced.
    if (!c.status.empty()) {
      ASSERT_FALSE(window.statuses.empty());
      EXPECT_EQ(window.statuses.back(), c.status);
    }
  }
}

// Both clicks are reported back to the window in order, and clearing the check box does not
// discard the text, so it is there again when the box is set.
TEST_F(WorkspaceTest, TheEditButtonFollowsTheCheckBoxAndTheTextStays) {
  workspace.OpenFile(Zkt("memo.zkt", Pattern(), "memo"));
  window.TakeLog();
  workspace.AppendTextChanged(false);
  workspace.AppendTextChanged(true);
  EXPECT_EQ(window.log, (Log{"SetAppendText off", "SetAppendText on"}));
  EXPECT_TRUE(workspace.appendText());
  EXPECT_EQ(workspace.AddText(), "memo");
}

// ---- Around the commands: reasons, background work, the document, the options ----

TEST_F(WorkspaceTest, MessagesNameTheFileAndTheReason) {
  // A message has two parts: the general line in the log and the detail, which names the file
  // without its folder, gives the reason and says what to do.
  struct Case {
    const char* label;
    std::function<void(WorkspaceTest&)> act;
    std::string message;
    std::string detail;
  };
  const Case cases[] = {
      {"missing_picture",
       [](WorkspaceTest& t) { t.workspace.OpenFile(t.folder.Root() + "/gone.jpg"); },
       "ﾌｧｲﾙ読み込みｴﾗｰ",
       "gone.jpg: 見つかりません。移動したか名前が変わっていないか確かめてください"},
      {"folder",
       [](WorkspaceTest& t) {
         // The folder carries a picture's extension, so it cannot be recognised by its name and
         // has to be found out on disk.
         std::filesystem::create_directories(t.folder.Path("photos.jpg"));
         t.workspace.OpenFile(t.folder.Path("photos.jpg"));
       },
       "ﾌｧｲﾙ読み込みｴﾗｰ", "photos.jpg: ﾌｫﾙﾀﾞです。ﾌｫﾙﾀﾞの画像は ﾌｧｲﾙ → 一括変換 で変換できます"},
      {"too_small",
       [](WorkspaceTest& t) { t.workspace.OpenFile(t.GrayBmp("small.bmp", 128, 100, 100)); },
       "画像変換失敗",
       "small.bmp: 128 × 88 より小さい画像です。「全体」をｵﾝにすると拡大して変換できます"},
      {"missing_data_file",
       [](WorkspaceTest& t) { t.workspace.OpenFile(t.folder.Root() + "/gone.zkt"); },
       "ﾌｧｲﾙ読込失敗",
       "gone.zkt: 見つかりません。移動したか名前が変わっていないか確かめてください"},
      {"save_into_missing_folder",
       [](WorkspaceTest& t) {
         t.workspace.OpenFile(t.GrayBmp("gray.bmp"));
         // Both "no" and "such" are missing, and the expected detail names "no": the outermost
         // missing folder, the first one the user would have to create.
         t.window.saveReplies.push_back(t.folder.Root() + "/no/such/out.zkt");
         t.workspace.Save();
       },
       "ﾌｧｲﾙ保存失敗",
       "out.zkt: ﾌｫﾙﾀﾞ " + folder.Path("no") +
           " がありません。ﾌｫﾙﾀﾞを作るか、別のﾌｫﾙﾀﾞを選んでください"},
      // Typed into the dialog of a folder that is there: the folder the name adds is missing,
      // never "no such file" for the one the user sees.
      {"save_into_missing_subfolder",
       [](WorkspaceTest& t) {
         t.workspace.OpenFile(t.GrayBmp("gray.bmp"));
         t.window.saveReplies.push_back(t.folder.Root() + "/sub/out.zkt");
         t.workspace.Save();
       },
       "ﾌｧｲﾙ保存失敗",
       "out.zkt: ﾌｫﾙﾀﾞ " + folder.Path("sub") +
           " がありません。ﾌｫﾙﾀﾞを作るか、別のﾌｫﾙﾀﾞを選んでください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    window.TakeLog();
    window.details.clear();
    c.act(*this);
    Log messages;
    // An open or save also makes view and dialog calls; only the messages are compared, and there
    // must be exactly one.
    std::copy_if(window.log.begin(), window.log.end(), std::back_inserter(messages),
                 [](const std::string& call) { return call.starts_with("ShowMessage"); });
    EXPECT_EQ(messages, Log{"ShowMessage " + c.message});
    EXPECT_EQ(window.details, std::vector<std::string>{c.detail});
  }
}

TEST_F(WorkspaceTest, AFileThatIsNoPictureGetsAStatusLineOnly) {
  workspace.OpenFile(File("notes.txt", "notes"));
  // Of two dropped files without a usable one, just the first is named in the status line.
  workspace.FilesDropped({File("a.doc", "a"), File("b.txt", "b")});
  EXPECT_EQ(window.statuses, (std::vector<std::string>{"対応していないﾌｧｲﾙです: notes.txt",
                                                       "対応していないﾌｧｲﾙです: a.doc"}));
  EXPECT_TRUE(window.log.empty());
}

// A folder dropped or given on the command line is named as a folder, with the way to convert
// its pictures: never "unsupported" nor a name left empty by a final "/".
TEST_F(WorkspaceTest, AFolderDroppedIsNamedAsOne) {
  std::filesystem::create_directories(folder.Path("photos"));
  // The link has a name of its own, and the status must show "link", as the user dropped it, not
  // the folder it leads to.
  std::filesystem::create_directory_symlink(folder.Path("photos"), folder.Path("link"));
  constexpr char kFolderWords[] = ": ﾌｫﾙﾀﾞです。ﾌｫﾙﾀﾞの画像は ﾌｧｲﾙ → 一括変換 で変換できます";
  for (const std::string& dropped :
       {std::string("photos"), std::string("photos/"), std::string("link"), std::string("link/")}) {
    SCOPED_TRACE(dropped);
    window.statuses.clear();
    workspace.FilesDropped({folder.Path(dropped)});
    // A final slash leaves an empty last component, so "photos/" is expected to be reported as
    // "photos", just like the form without it.
    const std::string name =
        dropped.ends_with('/') ? dropped.substr(0, dropped.size() - 1) : dropped;
    EXPECT_EQ(window.statuses, std::vector<std::string>{name + kFolderWords});
  }
  EXPECT_TRUE(window.log.empty());
}

TEST_F(WorkspaceTest, ANewOpenReplacesOneStillLoading) {
  // Black and white pictures make the outcome readable: an image of 255 can only come from the
  // second file.
  const std::string first = GrayBmp("first.bmp", 0);
  const std::string second = GrayBmp("second.bmp", 255);
  // From here the fake collects background jobs in held instead of running them, so the test
  // decides when and in which order they finish.
  window.holdBackground = true;
  workspace.OpenFile(first);
  workspace.OpenFile(second);
  ASSERT_EQ(window.held.size(), 2u);
  EXPECT_TRUE(window.held[0].progress->stop);  // the first decode is told to give up
  EXPECT_FALSE(window.held[1].progress->stop);
  EXPECT_TRUE(workspace.busy());
  // While a load is pending Transform neither starts a third job nor shows a message.
  workspace.Transform();  // the open converts once its picture is there
  EXPECT_EQ(window.held.size(), 2u);
  EXPECT_TRUE(window.log.empty());

  // Finishing the load queues the conversion as a new entry at index 2. Jobs already run keep
  // their place in held, so the indices used below stay valid.
  window.RunHeld(1);
  ASSERT_EQ(window.held.size(), 3u);  // the second picture's conversion
  window.RunHeld(0);                  // the first load, finished late, changes nothing
  window.RunHeld(2);
  EXPECT_FALSE(workspace.busy());
  EXPECT_EQ(window.log, kOpenedAndConverted);
  EXPECT_EQ(workspace.CurrentFile(), second);
  EXPECT_TRUE(AllPixels(*workspace.converted(), 255));

  // A conversion overtaken by a newer one is not shown.
  window.settings.brightness = 0;
  workspace.Transform();
  window.settings.brightness = 100;
  workspace.Transform();
  // The two transforms add one job each to the three before. They are run newest first, so the
  // older one finishes last; were its result shown, brightness 0 would turn the image black.
  ASSERT_EQ(window.held.size(), 5u);
  window.RunHeld(4);
  window.RunHeld(3);
  EXPECT_TRUE(AllPixels(*workspace.converted(), 255));
}

TEST_F(WorkspaceTest, TheDocumentFollowsOpenConvertEditAndSave) {
  // 176 x 88 is wider than 16 : 11; the 128 x 88 window is cut from its middle.
  const std::string wide = GrayBmp("wide.bmp", 128, 176, 88);
  workspace.OpenFile(wide);
  // The window is centred by default, so the spare width is split evenly: (176 - 128) / 2 = 24
  // columns are cut on the left, and the full height of 88 is used.
  EXPECT_EQ(window.document,
            (DocumentState{wide, false, 176, 88, FrameRect{24, 0, 128, 88}, 0, false, true}));

  window.settings.anchor = Anchor::TopLeft;
  window.settings.brightness = 0;
  workspace.Transform();
  // With the top left anchor the window starts at column 0, and the changed brightness gives a
  // different image, which turns unsaved to true.
  EXPECT_EQ(window.document,
            (DocumentState{wide, true, 176, 88, FrameRect{0, 0, 128, 88}, 0, false, true}));

  const std::string out = folder.Path("out.zkt");
  window.saveReplies.push_back(out);
  workspace.Save();
  EXPECT_EQ(window.document.path, out);
  EXPECT_FALSE(window.document.unsaved);
  EXPECT_EQ(window.statuses, std::vector<std::string>{"保存しました: out.zkt"});

  window.editorReplies.push_back("表紙");
  workspace.EditText();
  EXPECT_EQ(window.document.textBytes, 4u);  // two characters of code page 932
  EXPECT_FALSE(window.document.unsaved);     // a text is saved only when appended
  workspace.AppendTextChanged(true);
  EXPECT_TRUE(window.document.unsaved);

  // The text now counts as unsaved, so the open asks and needs this answer.
  window.saveChangesReplies.push_back(SaveChoice::Discard);
  workspace.OpenFile(out);
  EXPECT_FALSE(window.document.unsaved);
  EXPECT_EQ(window.document.crop, std::nullopt);  // a .zkt file was not cut from anything
}

TEST_F(WorkspaceTest, AutoConvertAndKeptSettingsAreOptIn) {
  const std::string gray = GrayBmp("gray.bmp");
  workspace.OpenFile(gray);
  window.settings.brightness = 0;
  window.TakeLog();
  // Auto-convert is off at first: the changed setting makes no window call, and the image stays at
  // 170 until a conversion is requested.
  workspace.SettingsChanged();
  EXPECT_TRUE(window.log.empty());
  EXPECT_TRUE(AllPixels(*workspace.converted(), 170));

  workspace.SetAutoConvert(true);
  workspace.SettingsChanged();  // exactly as pressing the button
  EXPECT_EQ(window.TakeLog(), (Log{"PaintSourceView 128x88", "ReadSettings", "ShowPreviews"}));
  EXPECT_TRUE(AllPixels(*workspace.converted(), 0));

  // The automatic conversion changed the image, so opening the file again asks first.
  window.saveChangesReplies.push_back(SaveChoice::Discard);
  workspace.OpenFile(gray);
  EXPECT_EQ(window.settings, ConversionSettings{});
  window.settings.brightness = 200;
  workspace.SetKeepSettings(true);
  window.TakeLog();
  workspace.OpenFile(gray);
  // With kept settings the call "SetSettings default" is missing from the usual list, and the
  // picture converts at once with brightness 200. No save question appears either, since changing
  // a setting alone did not alter the image.
  EXPECT_EQ(window.log, (Log{"SizeSourceView 128x88", "SetAppendText off", "PaintSourceView 128x88",
                             "ReadSettings", "ShowPreviews"}));
  EXPECT_EQ(window.settings.brightness, 200);
  EXPECT_TRUE(AllPixels(*workspace.converted(), 255));

  // With nothing to convert a changed setting asks nothing.
  FakeWindow otherWindow;
  Workspace other(otherWindow);
  other.SetAutoConvert(true);
  other.SettingsChanged();
  EXPECT_TRUE(otherWindow.log.empty());
}

// Converts the same pictures once with the zkt program and once through the batch menu, then
// compares the output files byte by byte. The later steps reuse these files for existing outputs,
// for cancelling and for an unreadable folder.
TEST_F(WorkspaceTest, BatchConvertsAFolderAsZktDoes) {
  const std::vector<std::string> pictures = {"a.jpg", "b.bmp", "c.jpg", "tiny.bmp"};
  for (const std::string folderName : {"in", "zkt"}) {
    File(folderName + "/a.jpg", GrayJpeg(300, 200, 90));
    // The folder's pictures are found by content: a BMP named without an extension is one, a
    // text named like a JPEG is not.
    GrayBmp(folderName + (folderName == "in" ? "/b" : "/b.bmp"), 60, 200, 150);
    File(folderName + "/c.jpg", GrayJpeg(176, 121, 200));
    GrayBmp(folderName + "/tiny.bmp", 128, 100, 100);
  }
  File("in/notes.txt", "not a picture");
  File("in/notes.jpg", "not a picture");
  // These settings and the command line below must say the same; change one and the other has to
  // follow. Dithering is the demanding choice, as its result also depends on the state of the
  // generator.
  const ConversionSettings settings{Anchor::BottomRight, GrayMethod::Mean, LevelMethod::Dither,
                                    130};
  std::vector<std::string> args = {"convert", "-a",     "bottom-right", "-g", "mean",
                                   "-l",      "dither", "-b",           "130"};
  for (const std::string& name : pictures) args.push_back(folder.Path("zkt/" + name));
  // The status of 1 comes from the picture that is too small; the other three outputs must exist
  // nonetheless, as they are read below.
  EXPECT_EQ(test::RunZktBinary(args).status, 1);  // tiny.bmp fails

  window.settings = settings;
  window.folderReplies.push_back(folder.Root() + "/in");
  workspace.BatchMenu();
  // The count of 4 covers a.jpg, b, c.jpg and tiny.bmp. The two notes files are not counted as
  // failures, because they were not taken for pictures in the first place.
  EXPECT_EQ(window.TakeLog(),
            (Log{"AskFolder", "ReadSettings", "AskBatchChoice 4", "RunWithProgress 一括変換 4",
                 "ShowMessage 一括変換: 3 枚を変換しました、1 枚は変換できませんでした"}));
  EXPECT_EQ(window.details.back(),
            "tiny.bmp: 128 × 88 より小さい画像です。「全体」をｵﾝにすると拡大して変換できます");
  for (const std::string name : {"a.zkt", "b.zkt", "c.zkt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(folder.Path("in/" + name)), ReadBytes(folder.Path("zkt/" + name)));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("in/tiny.zkt")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("in/notes.zkt")));

  // Dropped pictures offer the same; outputs already there are kept, as zkt keeps them.
  const std::string before = ReadBytes(folder.Path("in/a.zkt"));
  window.confirmReplies.push_back(true);
  // Both outputs exist from the batch above, so each picture is reported as not converted and
  // a.zkt keeps its bytes.
  workspace.FilesDropped({folder.Path("in/a.jpg"), folder.Path("in/c.jpg")});
  EXPECT_EQ(window.TakeLog(),
            (Log{"Confirm 2 枚の画像を今の設定で一括変換しますか?", "ReadSettings",
                 "AskBatchChoice 2", "RunWithProgress 一括変換 2",
                 "ShowMessage 一括変換: 0 枚を変換しました、2 枚は変換できませんでした"}));
  EXPECT_EQ(window.details.back(), "a.jpg: " + std::string(kOutputExistsWords) + "\n" +
                                       "c.jpg: " + std::string(kOutputExistsWords));
  EXPECT_EQ(ReadBytes(folder.Path("in/a.zkt")), before);
  EXPECT_FALSE(workspace.converted());  // nothing was opened

  // Cancelled at once: nothing is converted.
  window.cancelProgress = true;
  window.folderReplies.push_back(folder.Root() + "/zkt");
  // Removes one output beforehand, so that its absence afterwards shows the cancelled batch wrote
  // nothing; b.zkt and c.zkt are still there from the command line run.
  std::filesystem::remove(folder.Path("zkt/a.zkt"));
  workspace.BatchMenu();
  EXPECT_EQ(window.log.back(),
            "ShowMessage 一括変換を中止しました: 0 枚を変換しました、4 枚は変換していません");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("zkt/a.zkt")));

  // A folder that cannot be read says why.
  window.folderReplies.push_back(folder.Path("gone"));
  workspace.BatchMenu();
  EXPECT_EQ(window.log.back(), "ShowMessage 一括変換する画像がありません");
  EXPECT_EQ(
      window.details.back(),
      folder.Path("gone") + ": 見つかりません。移動したか名前が変わっていないか確かめてください");
}

// Cancelled while a large picture is being converted, the batch stops in it: it is counted as left,
// not as converted or failed, and nothing of it is written.
TEST_F(WorkspaceTest, ACancelledBatchStopsThePictureInProgress) {
  // The picture has 6000 x 4000 = 24 million pixels, so that its conversion is still running when
  // the cancel arrives after 10 milliseconds.
  std::filesystem::create_directories(folder.Path("in"));
  test::WriteFile(folder.Path("in/large.jpg"),
                  test::EncodeJpeg(test::JpegKind::Baseline420, 6000, 4000,
                                   test::TestCard(test::JpegKind::Baseline420, 6000, 4000)));
  window.folderReplies.push_back(folder.Root() + "/in");
  window.cancelAfter = std::chrono::milliseconds(10);
  workspace.BatchMenu();
  EXPECT_EQ(window.log.back(),
            "ShowMessage 一括変換を中止しました: 0 枚を変換しました、1 枚は変換していません");
  // The unfinished picture must leave no output behind, neither as .zkt nor as .png.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("in/large.zkt")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("in/large.png")));
}

// Exit merely posts a close request to the window; it asks nothing itself, and MayClose is where
// unsaved changes are dealt with.
TEST_F(WorkspaceTest, ExitPostsTheCloseRequest) {
  workspace.Exit();
  EXPECT_EQ(window.log, Log{"PostClose"});
}

}  // namespace
}  // namespace zektrel
