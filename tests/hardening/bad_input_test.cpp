// Every bad file through the real program: `zkt` and the workspace behind the window, each with
// the answer it gives and no change to any other file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "datafile/zektrel_format.h"
#include "source/jpeg_data.h"
#include "tests/cli/run_zkt.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/scratch.h"
#include "tests/workspace/fake_window.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

struct BadInputCase {
  const char* name;
  test::BadFile (*make)();
  const char* windowMessage;  // nullptr: opens without a message
  int zktStatus;
  const char* zktSays;  // part of zkt's one line on standard error; nullptr: says nothing
  bool budget = false;  // a file that would cost far more than its size: zkt stays small
  // Part of the window's second line; nullptr: zkt's words, which the window's words show.
  const char* windowSays = nullptr;
};

// What zkt may hold at once for a file under 1 MB.
constexpr long kBudgetKilobytes = 256 * 1024;

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

// zkt's peak is at most the one measured; only when that is not zkt's own and larger than the
// budget is zkt's unknown.
void ExpectWithinBudget(const test::ZktRun& run) {
  if (!run.peakMeasured && run.peakKilobytes > kBudgetKilobytes) {
    std::cout << "zkt's peak unknown: " << run.peakKilobytes << " kB measured\n";
    return;
  }
  EXPECT_LE(run.peakKilobytes, kBudgetKilobytes);
}

// Lists the direct entries of the folder by file name. The map puts them in a fixed order, so
// comparing two snapshots finds an added, a missing and a changed file in one step.
std::map<std::string, test::FileState> Snapshot(const std::string& folder) {
  std::map<std::string, test::FileState> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = test::ReadState(entry.path().string());
  }
  return files;
}

// Decides between `zkt info` and `zkt convert`, and whether a converted.zkt may appear. The test
// is on the ending alone and is case-sensitive.
bool IsZektrel(const std::string& name) { return name.ends_with(".zkt"); }

class BadInput : public testing::TestWithParam<BadInputCase> {
 protected:
  void SetUp() override {
    const test::BadFile file = GetParam().make();
    if (file.fifo) {
      path_ = scratch_.Path(file.name);
      // A FIFO has no bytes to store, so it is made by name. With no writer, an ordinary blocking
      // open for reading would wait on it without end.
      ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    } else {
      path_ = scratch_.Write(file.name, file.bytes);
    }
    // A file the program was not asked to touch, with the name a conversion would pick.
    const std::string other = EncodeZektrel(LevelImage(), std::string("other"));
    scratch_.Write("other.zkt", {other.begin(), other.end()});
    before_ = Snapshot(scratch_.Folder());
  }

  test::Scratch scratch_;
  std::string path_;
  std::map<std::string, test::FileState> before_;
};

TEST_P(BadInput, ZktAnswersAndWritesNothingElse) {
  const BadInputCase& c = GetParam();
  const std::string output = scratch_.Path("converted.zkt");
  const test::ZktRun run = IsZektrel(path_) ? test::RunZktBinary({"info", path_})
                                            : test::RunZktBinary({"convert", path_, "-o", output});
  EXPECT_EQ(run.status, c.zktStatus) << run.err;
  if (c.zktSays != nullptr) {
    // One line, naming the file: what the libraries say is part of it or nowhere.
    EXPECT_TRUE(run.err.starts_with("zkt: " + path_ + ": ")) << run.err;
    EXPECT_NE(run.err.find(c.zktSays), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
  if (c.budget) {
    ExpectWithinBudget(run);
  }
  std::map<std::string, test::FileState> after = Snapshot(scratch_.Folder());
  if (c.zktStatus == 0 && !IsZektrel(path_)) {
    EXPECT_TRUE(after["converted.zkt"].exists);
    after.erase("converted.zkt");
  }
  EXPECT_EQ(after, before_);
}

TEST_P(BadInput, TheWindowAnswersAndWritesNothing) {
  const BadInputCase& c = GetParam();
  FakeWindow window;
  Workspace workspace(window);
  workspace.OpenFile(path_);
  int messages = 0;
  for (const std::string& call : window.TakeLog()) {
    if (!call.starts_with("ShowMessage ")) continue;
    ++messages;
    EXPECT_EQ(call, std::string("ShowMessage ") + (c.windowMessage ? c.windowMessage : ""));
  }
  EXPECT_EQ(messages, c.windowMessage != nullptr ? 1 : 0);
  // The message's second line names the file and gives the reason in the window's words, which
  // show the library's where they matter.
  if (c.windowMessage != nullptr) {
    ASSERT_EQ(window.details.size(), 1u);
    const std::string name = std::filesystem::path(path_).filename().string();
    EXPECT_TRUE(window.details[0].starts_with(name + ": ")) << window.details[0];
    EXPECT_NE(window.details[0].find(c.windowSays ? c.windowSays : c.zktSays), std::string::npos)
        << window.details[0];
  }
  EXPECT_EQ(Snapshot(scratch_.Folder()), before_);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    testing::Values(
        BadInputCase{"JpegHugeSizeTinyData", test::JpegHugeSizeTinyData, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"JpegThousandsOfScans", test::JpegThousandsOfScans, kOpenFailedMessage, 1,
                     "too many passes over the picture (more than 500 scans)", true},
        BadInputCase{"JpegScanFlood", test::JpegScanFlood, kOpenFailedMessage, 1,
                     "too many passes over the picture (65 scans", true},
        BadInputCase{"JpegProgressiveCutShort", test::JpegProgressiveCutShort, kOpenFailedMessage,
                     1, "picture too large for its file size", true},
        BadInputCase{"JpegArithmeticProgressive", test::JpegArithmeticProgressive,
                     kOpenFailedMessage, 1, "picture too large for its file size", true},
        BadInputCase{"JpegScanComponentMismatch", test::JpegScanComponentMismatch,
                     kOpenFailedMessage, 1, "picture too large for its file size", true},
        BadInputCase{"JpegTooWide", test::JpegTooWide, kOpenFailedMessage, 1,
                     "wider than the JPEG library allows (65,535 > 65,500)"},
        BadInputCase{"JpegUnsupportedSampling", test::JpegUnsupportedSampling, kOpenFailedMessage,
                     1, "unsupported sampling (4 × 4 luma, 1 × 1 chroma)"},
        BadInputCase{"JpegTwelveBit", test::JpegTwelveBit, kOpenFailedMessage, 1,
                     "12-bit JPEG, not supported"},
        BadInputCase{"JpegLossless", test::JpegLossless, kOpenFailedMessage, 1,
                     "lossless JPEG, not supported"},
        BadInputCase{"JpegHierarchical", test::JpegHierarchical, kOpenFailedMessage, 1,
                     "hierarchical JPEG, not supported"},
        BadInputCase{"BmpCompressedAsJpeg", test::BmpCompressedAsJpeg, kOpenFailedMessage, 1,
                     "BMP compressed as JPEG, not supported"},
        BadInputCase{"BmpCompressedAsPng", test::BmpCompressedAsPng, kOpenFailedMessage, 1,
                     "BMP compressed as PNG, not supported"},
        BadInputCase{"Bmp64Bit", test::Bmp64Bit, kOpenFailedMessage, 1,
                     "64-bit BMP, not supported"},
        BadInputCase{"BmpZeroBits", test::BmpZeroBits, kOpenFailedMessage, 1,
                     "damaged BMP (0 bits a pixel)"},
        BadInputCase{"BmpOverlappingMasks", test::BmpOverlappingMasks, kOpenFailedMessage, 1,
                     "damaged BMP (its colour masks overlap)"},
        BadInputCase{"JpegCorruptHuffmanTable", test::JpegCorruptHuffmanTable, kOpenFailedMessage,
                     1, "damaged"},
        BadInputCase{"JpegCorruptHuffmanTableLater", test::JpegCorruptHuffmanTableLater,
                     kOpenFailedMessage, 1, "damaged"},
        BadInputCase{"BmpHugeSizeTinyData", test::BmpHugeSizeTinyData, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"BmpRleHugeSizeTinyData", test::BmpRleHugeSizeTinyData, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"BmpRleBomb", test::BmpRleBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"BmpOneBitWith256Colours", test::BmpOneBitWith256Colours, nullptr, 0,
                     "warning: 256 colours declared for 1-bit pixels; the first 2 are used"},
        BadInputCase{"BmpRealisticSize", test::BmpRealisticSize, nullptr, 0, nullptr},
        BadInputCase{"BmpPaletteTooLarge", test::BmpPaletteTooLarge, kOpenFailedMessage, 1,
                     "damaged"},
        BadInputCase{"BmpPaletteTooSmall", test::BmpPaletteTooSmall, nullptr, 0, nullptr},
        BadInputCase{"BmpOffsetPastTheEnd", test::BmpOffsetPastTheEnd, kOpenFailedMessage, 1,
                     "damaged"},
        BadInputCase{"BmpOffsetIntoTheHeader", test::BmpOffsetIntoTheHeader, nullptr, 0, nullptr},
        BadInputCase{"PngHugeSizeTinyData", test::PngHugeSizeTinyData, kOpenFailedMessage, 1,
                     "damaged PNG", true},
        BadInputCase{"PngOneBitBomb", test::PngOneBitBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"PngBadCrc", test::PngBadCrc, kOpenFailedMessage, 1,
                     "damaged PNG (CRC error in IHDR)"},
        BadInputCase{"PngTextBomb", test::PngTextBomb, kOpenFailedMessage, 1,
                     "damaged PNG (its tEXt chunk at byte 33 is 2,147,483,647 bytes long, longer "
                     "than the file)",
                     true},
        BadInputCase{"PngLateTextBomb", test::PngLateTextBomb, kOpenFailedMessage, 1,
                     "damaged PNG (Read Error)", true},
        BadInputCase{"PngExifBadCrc", test::PngExifBadCrc, nullptr, 0, "warning: eXIf: CRC error"},
        BadInputCase{"TiffBomb", test::TiffBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"GifBomb", test::GifBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"WebpBomb", test::WebpBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"HeifBomb", test::HeifBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"AvifBomb", test::AvifBomb, kOpenFailedMessage, 1,
                     "picture too large for its file size", true},
        BadInputCase{"PngRealisticSize", test::PngRealisticSize, nullptr, 0, nullptr},
        BadInputCase{"FifoNamedJpg", test::FifoNamedJpg, kOpenFailedMessage, 1,
                     "not a plain file (a FIFO)"},
        // One opener for every input: the same words whatever the name says the file is.
        BadInputCase{"FifoNamedZkt", test::FifoNamedZkt, kDataReadFailedMessage, 1,
                     "not a plain file (a FIFO)"},
        BadInputCase{"TextNamedJpg", test::TextNamedJpg, kOpenFailedMessage, 1,
                     "not a picture (starts with 0x54 0x68 0x69 0x73)", false,
                     "画像ではありません"},
        BadInputCase{"EmptyJpg", test::EmptyJpg, kOpenFailedMessage, 1, "the file is empty", false,
                     "ﾌｧｲﾙが空です"},
        BadInputCase{"JpegNamedBmp", test::JpegNamedBmp, nullptr, 0,
                     "warning: read as JPEG by its content, though its name ends in .bmp"},
        BadInputCase{"TruncatedBmp", test::TruncatedBmp, kOpenFailedMessage, 1, "damaged"},
        BadInputCase{"ZektrelBadHeader", test::ZektrelBadHeader, kDataFormatMessage, 1,
                     "not a .zkt file", false, ".zkt ﾌｧｲﾙではありません"},
        BadInputCase{
            "ZektrelCutInPixels", test::ZektrelCutInPixels, kDataFormatMessage, 1,
            "truncated: 1,000 of 2,818 bytes", false,
            "途中で切れた .zkt ﾌｧｲﾙです。元の画像から変換し直してください (truncated: 1,000 "
            "of 2,818 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fitted, a thin picture lies on a pad far larger than itself: the work is the output's and the
// stored pixels', not the pad's (turned, the pad is read in bands of its own).
TEST(BadFit, ThinPicturesAreFittedAtTheCostOfTheirPixels) {
  test::Scratch scratch;
  for (const test::BadFile& file : {test::PngThinWide(), test::PngThinTall()}) {
    const std::string path = scratch.Write(file.name, file.bytes);
    for (const std::vector<std::string>& framing :
         {std::vector<std::string>{}, {"--rotate", "90"}, {"--flip", "v"}, {"-b", "137"}}) {
      SCOPED_TRACE(file.name + (framing.empty() ? "" : " " + framing[0] + " " + framing[1]));
      std::vector<std::string> args = {"convert", path, "--fit",
                                       "-f",      "-o", scratch.Path("fitted.zkt")};
      args.insert(args.end(), framing.begin(), framing.end());
      const test::ZktRun run = test::RunZktBinary(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      ExpectWithinBudget(run);
    }
  }
}

// The bytes this process has read from files so far; -1 where the system does not tell.
std::int64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// A small JPEG, whole or with data that never comes to its end, followed by 2 GB of a sparse
// file's zeros: it is read from the file as the decoder asks, no further than its pixels can
// need, so zkt stays small and is done at once, and the window reads no more of the file.
TEST(BadJpeg, APictureInAHugeSparseFileStaysSmall) {
  const struct {
    test::BadFile file;
    int status;
    std::string says;  // zkt's standard error, after "zkt: PATH: "; empty: nothing
  } cases[] = {
      {{"whole.jpg", test::GoodJpeg()}, 0, ""},
      {test::JpegCutInItsScan(), 0, ""},
      {test::JpegProgressiveCutInItsScans(), 0, "warning: Premature end of JPEG file"},
      {test::JpegRestartsCutInItsScan(), 0, "warning: Premature end of JPEG file"},
      {test::JpegCutInItsHeader(), 1, "damaged JPEG (JPEG datastream contains no image)"},
  };
  test::Scratch scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.name);
    const std::string path = scratch.Write(c.file.name, c.file.bytes);
    if (truncate(path.c_str(), std::int64_t{2} << 30) != 0) {
      GTEST_SKIP() << "the file system holds no 2 GB file";
    }
    const test::ZktRun run =
        test::RunZktBinary({"convert", path, "-f", "-o", scratch.Path("sparse.zkt")});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.says.empty() ? "" : "zkt: " + path + ": " + c.says + "\n");
    ExpectWithinBudget(run);

    // The header read for the estimate and for the load, the search for restart markers, the
    // decode: each no further than the decoder's limit.
    FakeWindow window;
    Workspace workspace(window);
    const std::int64_t before = BytesRead();
    workspace.OpenFile(path);
    if (before >= 0) {
      EXPECT_LE(BytesRead() - before, 4 * JpegReadLimit(136, 96));
    }
  }
}

// A text source that never ends, or holds nothing but blanks for far longer than a text can be:
// zkt stops reading within a bound and says so in one line; zero bytes are warned about.
TEST(BadText, ZktStopsReadingWithinABound) {
  test::Scratch scratch;
  const std::string picture = scratch.Write("photo.jpg", test::GoodJpeg());
  const std::string zkt = scratch.Path("photo.zkt");
  ASSERT_EQ(test::RunZktBinary({"convert", picture}).status, 0);
  const std::string sparse = scratch.Write("sparse.txt", {'h', 'e', 'l', 'l', 'o'});
  const bool sparseFile = truncate(sparse.c_str(), std::int64_t{20} << 30) == 0;
  const std::string zeros = scratch.Write("zeros.txt", {'h', 'i', 0, 0, 0, '\n'});
  const std::string endless =
      "more than 1 MB without the end of its text (a text is at most 1276 bytes once encoded); "
      "it is not read further";
  const struct {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string says;
  } cases[] = {
      {{"convert", picture, "-f", "-t", "/dev/zero"}, "", 1, "/dev/zero: " + endless},
      {{"text", zkt, "--set", "/dev/zero"}, "", 1, "/dev/zero: " + endless},
      {{"convert", picture, "-f", "-t", "-"}, std::string(3 << 20, '\n'), 1, "-: " + endless},
      {{"convert", picture, "-f", "-t", sparse}, "", 1, sparse + ": " + endless},
      {{"convert", picture, "-f", "-t", zeros},
       "",
       0,
       zeros + ": warning: the file holds 3 zero bytes, which are no part of a text; they are "
               "skipped as blanks"},
  };
  for (const auto& c : cases) {
    if (c.args.back() == sparse && !sparseFile) continue;
    SCOPED_TRACE(c.args.back());
    const test::ZktRun run = test::RunZktBinary(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, "zkt: " + c.says + "\n");
    ExpectWithinBudget(run);
  }
}

// 4 GB of text after the pixels, as a sparse file: only the first 4,095 bytes of it are read.
class FourGigabytesOfText : public testing::Test {
 protected:
  void SetUp() override {
    // 5,000 letters are more than the 4,095 bytes that are read, so the cut falls among the
    // letters and not in the zeros that follow them.
    const std::string head = EncodeZektrel(LevelImage(), std::nullopt) + std::string(5000, 'a');
    path_ = scratch_.Write("huge.zkt", {head.begin(), head.end()});
    // Growing a file this way adds zeros without writing them. The 64-bit type is needed because 4
    // << 30 is 4,294,967,296, too large for a 32-bit int.
    if (truncate(path_.c_str(), std::int64_t{4} << 30) != 0) {
      GTEST_SKIP() << "the file system holds no 4 GB file";
    }
    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    // st_blocks counts units of 512 bytes, so the limit of 1 MB is 2,048 blocks. More than that
    // means the zeros really take up disk space.
    if (info.st_blocks * 512 > (std::int64_t{1} << 20)) {
      GTEST_SKIP() << "the file system has no sparse files";
    }
  }

  test::Scratch scratch_;
  std::string path_;
};

TEST_F(FourGigabytesOfText, ZktShowsTheTextItReads) {
  const test::ZktRun run = test::RunZktBinary({"text", path_});
  EXPECT_EQ(run.status, 0) << run.err;
  // zkt ends the text with a newline of its own, which is not one of the 4,095 bytes.
  EXPECT_EQ(run.out, std::string(4095, 'a') + "\n");
}

TEST_F(FourGigabytesOfText, TheWindowTakesTheFirst4095Bytes) {
  FakeWindow window;
  Workspace workspace(window);
  workspace.OpenFile(path_);
  // Opening the file is the only step before this, so both the text and the appendText setting
  // must come from the file.
  EXPECT_EQ(workspace.AddText(), std::string(4095, 'a'));
  EXPECT_TRUE(workspace.appendText());
}

}  // namespace
}  // namespace zektrel
