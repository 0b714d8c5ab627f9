/*
 * Runs the real zkt binary on .zkt files built here and checks its exit status, its exact messages
 * and the bytes it leaves behind, for info, text, export and the text options of convert. WriteZkt
 * stores one known picture, Pattern(), with a text in code page 932 or none; a test then runs zkt
 * on that file and compares the result with literals, with the file's earlier bytes or with
 * Pattern() again. Damaged and smaller files are put together byte by byte instead. Each test
 * works in a TempFolder of its own, so the tests need no order among themselves.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "datafile/zektrel_file.h"
#include "tests/cli/fixtures.h"
#include "tests/cli/run_zkt.h"

namespace zektrel::test {
namespace {

namespace fs = std::filesystem;

// "日本語" CR LF "テキスト" in code page 932.
const std::string kJapaneseCp932 = "\x93\xfa\x96\x7b\x8c\xea\r\n\x83\x65\x83\x4c\x83\x58\x83\x67";
// What zkt prints for the text above: CR LF has become LF, and a line break is added at the end,
// which the stored text does not have.
const std::string kJapaneseUtf8 = "日本語\nテキスト\n";

// Every level in every column position of a pixel byte, and different rows.
LevelImage Pattern() {
  // The levels are 0, 85, 170 and 255. They step with x and shift by one every three rows: at x =
  // 5, y = 7 the sum is 5 + 2 = 7, 7 % 4 is 3, and the level is 255. A swapped, shifted or
  // mirrored row or column therefore shows up in the export tests.
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      image.Set(x, y, static_cast<std::uint8_t>(85 * ((x + y / 3) % 4)));
    }
  }
  return image;
}

// Returns the path, so that a file can be written right inside the argument list of a run. No text
// (nullopt) and an empty text are different things to the format.
std::string WriteZkt(const std::string& path, const std::optional<std::string>& text) {
  WriteZektrel(path, Pattern(), text);
  return path;
}

TEST(ZktInfo, ShowsHeaderAndTextAsUtf8) {
  TempFolder folder;
  const std::string japanese = WriteZkt(folder / "japanese.zkt", kJapaneseCp932);
  const std::string plain = WriteZkt(folder / "plain.zkt", std::nullopt);
  const std::string small = folder / "small.zkt";
  // 16 bytes × 44 rows, a whole smaller image, followed by a single zero byte. That byte counts as
  // a text that is there but empty: info says "0 bytes", where plain.zkt, which ends with its
  // image, gets "none".
  WriteBytes(small, std::string("\x10\x2c", 2) + std::string(16 * 44, '\0') + std::string(1, '\0'));
  const std::string one = WriteZkt(folder / "one.zkt", "a");

  const ZktRun run = RunZktBinary({"info", japanese, plain, small, one});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The size counts the stored bytes, 16 for the Japanese text (6 + 2 + 8), not those of the UTF-8
  // shown. A blank line stands between files but not after the last, and a size of one is "1
  // byte".
  EXPECT_EQ(run.out, "file:   " + japanese +
                         "\n"
                         "header: 32 bytes × 88 rows (128 × 88 pixels)\n"
                         "text:   " +
                         std::to_string(kJapaneseCp932.size()) + " bytes\n" + kJapaneseUtf8 +
                         "\n"
                         "file:   " +
                         plain +
                         "\n"
                         "header: 32 bytes × 88 rows (128 × 88 pixels)\n"
                         "text:   none\n"
                         "\n"
                         "file:   " +
                         small +
                         "\n"
                         "header: 16 bytes × 44 rows (64 × 44 pixels)\n"
                         "text:   0 bytes\n"
                         "\n"
                         "file:   " +
                         one +
                         "\n"
                         "header: 32 bytes × 88 rows (128 × 88 pixels)\n"
                         "text:   1 byte\n"
                         "a\n");
}

struct BadFileCase {
  std::string name;
  std::optional<std::string> bytes;  // none: the file does not exist
  std::string reason;
};

// The size expected follows from the header: 2 + 32 × 88 = 2,818 bytes for a full screen, 2 + 16 ×
// 44 = 706 for the small one, which is why 102 bytes are "102 of 706". The header strings are
// given with their length because "\x20\x00" would otherwise end at its zero byte.
const BadFileCase kBadFiles[] = {
    {"missing", std::nullopt, "cannot be read: No such file or directory"},
    {"empty", "", "not a .zkt file: shorter than the two header bytes"},
    {"row length 33", std::string("\x21\x58", 2) + std::string(2816, '\0'),
     "not a .zkt file: a header of 33 bytes × 88 rows, outside 1 to 32 bytes × 1 to 88 rows"},
    {"no rows", std::string("\x20\x00", 2),
     "not a .zkt file: a header of 32 bytes × 0 rows, outside 1 to 32 bytes × 1 to 88 rows"},
    // A whole file cut short: its first 100 bytes, its header alone, all but its last byte.
    {"first 100 bytes", EncodeZektrel(LevelImage(), "text").substr(0, 100),
     "truncated: 100 of 2,818 bytes"},
    {"header alone", std::string("\x20\x58", 2), "truncated: 2 of 2,818 bytes"},
    {"one byte short", EncodeZektrel(LevelImage(), std::nullopt).substr(0, 2817),
     "truncated: 2,817 of 2,818 bytes"},
    {"small header cut short", std::string("\x10\x2c", 2) + std::string(100, '\0'),
     "truncated: 102 of 706 bytes"},
};

TEST(ZktCommands, UnreadableFilesAreStatusOneWithTheReasonAndNoOutput) {
  TempFolder folder;
  const std::string good = WriteZkt(folder / "good.zkt", "abc");
  for (const BadFileCase& c : kBadFiles) {
    SCOPED_TRACE(c.name);
    const std::string bad = folder / "bad.zkt";
    // Starts each case without a file, so that "missing" holds wherever it stands in the table;
    // removing a file that is not there is no error.
    fs::remove(bad);
    if (c.bytes) {
      WriteBytes(bad, *c.bytes);
    }
    const std::string line = "zkt: " + bad + ": " + c.reason + "\n";

    // The bad file comes first on purpose: the good one after it must still be shown, the status
    // must still be 1, and standard output must hold nothing about the bad one.
    const ZktRun info = RunZktBinary({"info", bad, good});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, line);
    EXPECT_TRUE(info.out.starts_with("file:   " + good + "\n")) << info.out;

    const std::string png = folder / "bad.png";
    const ZktRun exported = RunZktBinary({"export", bad, "-o", png});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err, line);
    // A failed export must not leave an empty or partial PNG behind.
    EXPECT_FALSE(fs::exists(png));

    WriteBytes(folder / "new.txt", "new text");
    // Reading, setting and clearing must all fail alike. The first list spells out its type
    // because the element type of the whole braced list is deduced from it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"text", bad},
                                                 {"text", bad, "--set", folder / "new.txt"},
                                                 {"text", bad, "--clear"}}) {
      const ZktRun text = RunZktBinary(args);
      EXPECT_EQ(text.status, 1);
      EXPECT_EQ(text.err, line);
      EXPECT_EQ(text.out, "");
      // Even the two commands that write must leave the damaged file byte for byte as it was, and
      // must not create a missing one.
      if (c.bytes) {
        EXPECT_EQ(ReadBytes(bad), *c.bytes);
      } else {
        EXPECT_FALSE(fs::exists(bad));
      }
    }
  }
}

// A whole file whose header is smaller than the screen's is shown and exported as it is, but
// its text is not rewritten: that would make it 128 x 88.
TEST(ZktText, ASmallerHeaderIsNotRewritten) {
  TempFolder folder;
  const std::string small = folder / "small.zkt";
  // The image is complete for its header (704 bytes after the first two), so only its size, not
  // damage, stands in the way of a rewrite.
  const std::string bytes = std::string("\x10\x2c", 2) + std::string(16 * 44, '\x55') + "old";
  WriteBytes(small, bytes);
  WriteBytes(folder / "new.txt", "new");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"text", small, "--clear"},
                                               {"text", small, "--set", folder / "new.txt"}}) {
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zkt: " + small +
                           ": its header says 64 × 44 pixels, and rewriting the text would make it "
                           "128 × 88\n");
    EXPECT_EQ(ReadBytes(small), bytes);
  }
  // Reading the text stays possible, and after both refused runs it is still the old one.
  EXPECT_EQ(RunZktBinary({"text", small}).out, "old\n");
}

// A character Shift-JIS cannot hold fails the text, unless --substitute names one to write in
// its place: then each such character is named once in a warning.
TEST(ZktCommands, CharactersShiftJisCannotHoldAreSubstitutedWhenAsked) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 140, 100);
  const std::string zkt = WriteZkt(folder / "photo.zkt", std::nullopt);
  const std::string text = folder / "price.txt";
  // The euro sign stands at byte 1, counted from 0 and after the "5", and occurs twice, yet the
  // warnings below name it once.
  WriteBytes(text, "5\xE2\x82\xAC or 6\xE2\x82\xAC, \xF0\x9F\x98\x80");  // 5€ or 6€, 😀
  const std::string euro = "\"\xE2\x82\xAC\" cannot be written in Shift-JIS; written as ";
  const std::string smile = "\"\xF0\x9F\x98\x80\" cannot be written in Shift-JIS; written as ";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::optional<std::string> kept;  // the text afterwards, code page 932
  } cases[] = {
      {{"convert", "-f", photo, "-t", text},
       1,
       "zkt: " + text +
           ": the character U+20AC \"\xE2\x82\xAC\" at byte 1 cannot be written in Shift-JIS\n",
       std::nullopt},
      {{"convert", "-f", photo, "-t", text, "--substitute", "?"},
       0,
       "zkt: " + text + ": warning: " + euro + "\"?\"\n" + "zkt: " + text + ": warning: " + smile +
           "\"?\"\n",
       "5? or 6?, ?"},
      {{"convert", "-f", photo, "-t", text, "--substitute", "\xE3\x80\x93"},  // 〓
       0,
       "zkt: " + text + ": warning: " + euro + "\"\xE3\x80\x93\"\n" + "zkt: " + text +
           ": warning: " + smile + "\"\xE3\x80\x93\"\n",
       "5\x81\xAC or 6\x81\xAC, \x81\xAC"},
      {{"text", zkt, "--set", text, "--substitute", "*"},
       0,
       "zkt: " + text + ": warning: " + euro + "\"*\"\n" + "zkt: " + text + ": warning: " + smile +
           "\"*\"\n",
       "5* or 6*, *"},
      {{"convert", "-f", photo, "-t", text, "--substitute", "\xE2\x82\xAC"},
       2,
       "zkt: --substitute: \"\xE2\x82\xAC\" is not one character Shift-JIS holds (see 'zkt convert "
       "--help')\n",
       std::nullopt},
      {{"convert", "-f", photo, "-t", text, "--substitute", "??"},
       2,
       "zkt: --substitute: \"??\" is not one character Shift-JIS holds (see 'zkt convert "
       "--help')\n",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Puts back a card without text before each run. photo.zkt is both the output convert derives
    // from photo.bmp and the file that text --set changes, so a case without a kept text shows
    // that the failed run did not touch it.
    WriteZkt(zkt, std::nullopt);
    const ZktRun run = RunZktBinary(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    const ZektrelContents contents = ReadZektrel(zkt);
    // Checked apart from the text itself, since an absent text and an empty one both compare equal
    // to "".
    EXPECT_EQ(contents.textPresent, c.kept.has_value());
    EXPECT_EQ(contents.text, c.kept.value_or(""));
  }
}

TEST(ZktText, PrintsTheTextAsUtf8WithLfLineBreaks) {
  TempFolder folder;
  const struct {
    std::string name;
    std::optional<std::string> cp932;
    std::string printed;
  } cases[] = {
      {"Japanese", kJapaneseCp932, kJapaneseUtf8},
      {"CR and CR LF", "a\rb\r\nc", "a\nb\nc\n"},
      {"no text", std::nullopt, ""},
  };
  // A lone CR is a line break like CR LF, and the last line gets one as well. A file without text
  // prints nothing at all, not even that line break, and is no error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZktRun run = RunZktBinary({"text", WriteZkt(folder / "t.zkt", c.cp932)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.printed);
  }
}

TEST(ZktText, SetAndClearKeepTheImageBytes) {
  TempFolder folder;
  // Longer than the texts set below (23 bytes against 16 and 19), so that a leftover tail of the
  // old text would be noticed.
  const std::string file = WriteZkt(folder / "card.zkt", "old text that is longer");
  // The two header bytes and the 32 × 88 bytes of the image; the text starts right behind them.
  const std::string image = ReadBytes(file).substr(0, 2818);
  ASSERT_EQ(image.size(), 2818u);

  // The blank lines around the text are dropped and the LF between its lines becomes CR LF, which
  // gives exactly the bytes of kJapaneseCp932.
  WriteBytes(folder / "new.txt", "\n日本語\nテキスト\n\n");
  ZktRun run = RunZktBinary({"text", file, "--set", folder / "new.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(file), image + kJapaneseCp932);
  EXPECT_EQ(RunZktBinary({"text", file}).out, kJapaneseUtf8);

  run = RunZktBinary({"text", file, "--set", "-"}, "from standard input\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(file), image + "from standard input");

  // After --clear the file ends with its image: no empty text is left behind.
  run = RunZktBinary({"text", file, "--clear"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(file), image);
}

TEST(ZktText, SetReadsOnlyWhatTheFileCanKeep) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string kept;  // code page 932
    bool warned;
  };
  // An emoji has no place in code page 932: where it is read, the text is refused.
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::string katakana = "\xEF\xBD\xB1";  // half-width: three bytes for one
  // At most 1,276 bytes of text are kept, counted in code page 932: 1000 letters leave room for
  // 276 blanks, and 1,276 katakana come from 3,828 bytes of UTF-8. The emoji stands far behind
  // that point, so a run that converted the whole input would fail. Blanks followed by more text
  // count as text and stay; those up to the end go, and as nothing is lost then, there is no
  // warning. Leading blank lines do not use up the room, however many there are.
  const Case cases[] = {
      {"blanks inside the kept part stay",
       std::string(1000, 'a') + std::string(5000, ' ') + "b" + std::string(1 << 20, 'c') + emoji,
       std::string(1000, 'a') + std::string(276, ' '), true},
      {"blanks up to the end are trimmed", std::string(1000, 'a') + std::string(5000, ' ') + "\n",
       std::string(1000, 'a'), false},
      {"three bytes for one",
       [&] {
         std::string text;
         // Three megabytes of UTF-8, far more than the part that is kept.
         for (int i = 0; i < 1 << 20; ++i) text += katakana;
         return text + emoji;
       }(),
       std::string(1276, '\xB1'), true},
      {"blank lines before the text", std::string(100000, '\n') + "x", "x", false},
  };
  TempFolder folder;
  const std::string file = WriteZkt(folder / "card.zkt", "old");
  const std::string image = ReadBytes(file).substr(0, 2818);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder / "new.txt", c.utf8);
    const ZktRun run = RunZktBinary({"text", file, "--set", folder / "new.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(file), image + c.kept);
    // Only the presence of a warning is compared, as this test is about how much is kept and not
    // about the wording.
    EXPECT_EQ(run.err.find("warning: ") != std::string::npos, c.warned) << run.err;
  }
}

TEST(ZktCommands, AFailedWriteOnStandardOutputFailsTheRun) {
  TempFolder folder;
  const std::string file = WriteZkt(folder / "memo.zkt", kJapaneseCp932);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", file}, {"text", file}, {"--help"}}) {
    SCOPED_TRACE(args.front());
    // /dev/full can be opened like any file but refuses each write with "No space left on device",
    // so it is the write that fails here, not the opening.
    const ZktRun run = RunZktBinary(args, "", "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zkt: cannot write to standard output: No space left on device\n");
  }
}

TEST(ZktCommands, AFilesTextNeverDrivesTheTerminal) {
  TempFolder folder;
  // Sets the terminal's title, clears the screen, rings the bell.
  const std::string crafted = "\x1b]0;owned\x07\x1b[2Jok\x7f";
  const std::string file = WriteZkt(folder / "crafted.zkt", crafted);
  // Caret notation: a control byte is shown as ^ and the character 0x40 above it, so 0x1b becomes
  // ^[ and 0x07 becomes ^G; 0x7f is ^?.
  const std::string shown = "^[]0;owned^G^[[2Jok^?\n";

  const ZktRun info = RunZktBinary({"info", file});
  EXPECT_EQ(info.status, 0);
  // info shows the text this way even into a pipe, as here, while the size still counts the 17
  // stored bytes and not the longer form shown.
  EXPECT_TRUE(info.out.ends_with("text:   " + std::to_string(crafted.size()) + " bytes\n" + shown))
      << info.out;
  // Into a pipe or a file, `text` gives the text itself; on a terminal, what it would do.
  const ZktRun piped = RunZktBinary({"text", file});
  EXPECT_EQ(piped.out, crafted + "\n");
  const ZktRun terminal = RunZktOnTerminal({"text", file});
  EXPECT_EQ(terminal.status, 0);
  // RunZktOnTerminal collects in err what zkt writes to either stream. The terminal itself turns
  // the final LF into CR LF, so the LF of `shown` is exchanged for that.
  EXPECT_EQ(terminal.err, std::string(shown.begin(), shown.end() - 1) + "\r\n");
}

// Nor does a file's name, in what zkt prints about the file.
TEST(ZktCommands, AFilesNameNeverDrivesTheTerminal) {
  TempFolder folder;
  // A file name on Linux may hold any byte but "/" and zero, a line break included. Shown as ^J,
  // it cannot split the "file:" line in two.
  const std::string good = WriteZkt(folder / "title\x1b]0;owned\x07\n.zkt", std::nullopt);
  const std::string missing = folder / "gone\x1b[2J.zkt";
  const std::string goodShown = folder / "title^[]0;owned^G^J.zkt";
  const std::string missingShown = folder / "gone^[[2J.zkt";

  // One name has to come out on standard output and the other on standard error, so both ways of
  // printing a name are covered.
  const ZktRun info = RunZktBinary({"info", good, missing});
  EXPECT_EQ(info.status, 1);
  EXPECT_TRUE(info.out.starts_with("file:   " + goodShown + "\n")) << info.out;
  EXPECT_EQ(info.err, "zkt: " + missingShown + ": cannot be read: No such file or directory\n");
  const ZktRun convert = RunZktBinary({"convert", folder / "gone\x1b[2J.jpg"});
  EXPECT_EQ(convert.err,
            "zkt: " + folder / "gone^[[2J.jpg" + ": cannot be read: No such file or directory\n");
}

TEST(ZktExport, IntoAPipeThroughDevStdout) {
  TempFolder folder;
  const std::string file = WriteZkt(folder / "memo.zkt", std::nullopt);
  const std::string png = folder / "memo.png";
  // Without -o the PNG goes beside the file as memo.png, which serves as the reference for the
  // bytes sent through the pipe.
  ASSERT_EQ(RunZktBinary({"export", file}).status, 0);
  const ZktRun run = RunZktBinary({"export", file, "-o", "/dev/stdout"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ReadBytes(png));
}

TEST(ZktExport, WritesTheImageAsGrayPng) {
  TempFolder folder;
  const std::string file = WriteZkt(folder / "card.zkt", "text");
  const LevelImage expected = Pattern();
  // Scale 1 runs without options and so covers the default name and size as well; the larger one
  // is given both.
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    std::vector<std::string> args = {"export", file};
    std::string png = folder / "card.png";
    if (scale != 1) {
      png = folder / "big.png";
      args.insert(args.end(), {"-o", png, "--scale", std::to_string(scale)});
    }
    const ZktRun run = RunZktBinary(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(png), "PNG");
    // The loop below takes one byte of a scan line as one pixel, which holds only for this format;
    // the sizes are asserted first too, so that x and y stay within the pattern.
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.width(), 128 * scale);
    ASSERT_EQ(image.height(), 88 * scale);
    // Counted and checked once, so that a wrong image gives one failure and not thousands.
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Each level fills a square of scale × scale pixels: at scale 2 the pixels 0 and 1 of a
        // row both show level 0, and pixel 255 shows level 127.
        mismatches += image.constScanLine(y)[x] != expected.At(x / scale, y / scale);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// The desktop's thumbnailer asks for a width; a multiple of 128 is exactly the scaled export.
TEST(ZktExport, SizeGivesThatWidthAndKeepsTheShape) {
  TempFolder folder;
  const std::string file = WriteZkt(folder / "card.zkt", std::nullopt);
  const std::string scaled = folder / "scaled.png";
  ASSERT_EQ(RunZktBinary({"export", file, "-o", scaled, "--scale", "2"}).status, 0);
  const QImage byScale(QString::fromStdString(scaled), "PNG");
  const LevelImage expected = Pattern();
  struct Case {
    int size, width, height;
  };
  // The height is the width × 88 / 128, rounded: 256 gives 176, 100 gives 68.75 and so 69, and 1
  // gives 0.69 and so 1, which also keeps the smallest image from having no rows.
  for (const Case c : {Case{256, 256, 176}, Case{100, 100, 69}, Case{1, 1, 1}}) {
    SCOPED_TRACE(c.size);
    const std::string png = folder / ("size" + std::to_string(c.size) + ".png");
    const ZktRun run = RunZktBinary({"export", file, "--size", std::to_string(c.size), "-o", png});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(png), "PNG");
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    if (c.size == 256) {
      // 256 is twice 128, so this must be the same picture as the one from --scale 2.
      EXPECT_TRUE(image == byScale);
    }
    // Each pixel is the level it falls on, never a blend of neighbours.
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Whole-number division picks the level: at width 100, pixel 99 falls on 99 × 128 / 100 =
        // 126. Shrinking thus leaves some levels out.
        mismatches +=
            image.constScanLine(y)[x] != expected.At(x * 128 / c.width, y * 88 / c.height);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  // Both options set the size, so giving them together is a usage error.
  const ZktRun both = RunZktBinary({"export", file, "--size", "64", "--scale", "2"});
  EXPECT_EQ(both.status, 2);
}

}  // namespace
}  // namespace zektrel::test
