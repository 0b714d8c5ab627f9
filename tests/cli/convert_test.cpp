/*
 * Runs the `zkt` program on pictures made in a scratch folder and checks its exit status, what it
 * prints, and the files it leaves. A converted file is mostly judged against `LibraryZkt`, which
 * gives the bytes expected for the same picture, settings, seed and text, so the tests compare
 * whole files rather than single pixels. Many tests walk a table of cases, and `SCOPED_TRACE`
 * names the row that failed. Where rows share one folder, an output left by one row would be
 * refused as existing in the next, so those tests remove it, use a new name or pass `-f`. Status 0
 * stands for success, 1 for inputs or outputs that failed, and 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/zektrel_file.h"
#include "tests/cli/fixtures.h"
#include "tests/cli/run_zkt.h"

namespace zektrel::test {
namespace {

namespace fs = std::filesystem;

// The window's own settings, spelled out so that each row below states what its flags mean.
ConversionSettings Settings(Anchor anchor, GrayMethod gray, LevelMethod levels, int brightness) {
  // The values are positional, so they must follow the order in which `ConversionSettings`
  // declares its first four fields; later fields keep their defaults. A row that passes `{}` for
  // an enum gets the enumerator with value 0, not the field's own default, so the rows hold only
  // while the program's default is that enumerator.
  return {anchor, gray, levels, brightness};
}

// The defaults with `change` made, for the options of the newer methods and the tone.
ConversionSettings With(void (*change)(ConversionSettings&)) {
  // Starts from the defaults, so a row states only what its flags change. The parameter is a plain
  // function pointer, which a lambda converts to only when it captures nothing.
  ConversionSettings settings;
  change(settings);
  return settings;
}

// folder/cut.jpg: a photo (written whole as folder/whole.jpg) cut short to the first kept/of of
// its bytes.
std::string WriteCutJpeg(const TempFolder& folder, int width, int height, int variant,
                         std::size_t kept, std::size_t of) {
  // The uncut photo stays in the folder beside the cut one, so a test that lists or counts files
  // there would see both.
  const std::string whole = folder / "whole.jpg";
  WriteJpeg(whole, width, height, variant);
  const std::string bytes = ReadBytes(whole);
  const std::string cut = folder / "cut.jpg";
  // Multiplies before dividing, because `kept / of` alone would be 0 in whole numbers. With 2 of
  // 3, a file of 1,000 bytes keeps 666. Bytes are dropped from the end only, so the JPEG's headers
  // survive and the damage shows up late in its pixel data.
  WriteBytes(cut, bytes.substr(0, bytes.size() * kept / of));
  return cut;
}

// One run of the program and the library call that must give the same bytes.
struct OptionCase {
  // Also the stem of the row's output file, so it must be unique in the table and hold no slash.
  std::string name;
  std::vector<std::string> flags;
  ConversionSettings settings;
  // Handed to the library only; a row that sets it must also pass `--seed` with the same number.
  std::uint32_t seed = 0;
};

// The rows mix short and long options, names and index numbers, and upper and lower case. Each row
// with flags must also change the result for the test's photo, or the last check of the loop
// fails. In "numbers are decimal" the leading zeros must not mean octal: `050` is 50 and not 40,
// and `010` is 10 and not 8.
const OptionCase kOptionCases[] = {
    {"defaults", {}, {}},
    {"anchor by name", {"-a", "top-left"}, Settings(Anchor::TopLeft, {}, {}, 100)},
    {"anchor by index", {"--anchor", "2"}, Settings(Anchor::BottomRight, {}, {}, 100)},
    {"gray mean", {"-g", "mean"}, Settings({}, GrayMethod::Mean, {}, 100)},
    {"levels maxmin", {"--levels", "maxmin"}, Settings({}, {}, LevelMethod::MaxMin, 100)},
    {"levels dither", {"-l", "dither"}, Settings({}, {}, LevelMethod::Dither, 100)},
    {"dither seed",
     {"-l", "2", "--seed", "4000000000"},
     Settings({}, {}, LevelMethod::Dither, 100),
     4000000000u},
    {"brightness", {"-b", "140"}, Settings({}, {}, {}, 140)},
    {"brightness zero", {"--brightness", "0"}, Settings({}, {}, {}, 0)},
    {"numbers are decimal",
     {"-b", "050", "--seed", "010", "-l", "dither"},
     Settings({}, {}, LevelMethod::Dither, 50),
     10},
    {"all at once",
     {"-a", "BOTTOM-RIGHT", "-g", "1", "-l", "dither", "-b", "60", "--seed", "7"},
     Settings(Anchor::BottomRight, GrayMethod::Mean, LevelMethod::Dither, 60),
     7},
    {"floyd-steinberg", {"-l", "floyd-steinberg"}, With([](ConversionSettings& s) {
       // Brightness, anchor and the rest stay at their defaults, so a difference from the plain
       // result comes from the method alone.
       s.levelMethod = LevelMethod::FloydSteinberg;
     })},
    {"blue noise by number", {"-l", "11"}, With([](ConversionSettings& s) {
       // Ties the number 11 on the command line to this enumerator; moving a method in the
       // program's numbering breaks this row.
       s.levelMethod = LevelMethod::BlueNoise;
     })},
    {"diffusion options",
     {"-l", "atkinson", "--no-serpentine", "--strength", "60"},
     With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::Atkinson;
       // Replaces the whole group, so a field left out here would fall back to its default rather
       // than keep an earlier value.
       s.diffusion = {.serpentine = false, .strength = 60};
     })},
    {"display in code values",
     {"-l", "bayer8", "--display", "10,70,180,240", "--no-linear"},
     With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::Bayer8;
       // The four grays in the order the flag lists them. They must rise: the usage test below has
       // the program refuse a list that falls.
       s.display = {{10, 70, 180, 240}};
       s.linear = false;
     })},
    {"tone",
     {"--contrast", "-20", "--gamma", "1.5", "--sharpen", "120", "--invert"},
     With([](ConversionSettings& s) {
       // The flag's value `-20` begins with a dash, so this row also needs the program to read it
       // as the value of `--contrast` and not as another option.
       s.tone = {.contrast = -20, .gamma = 1.5, .sharpen = 120, .invert = true};
     })},
    {"level points",
     {"-l", "maxmin", "--black", "20", "--white", "230"},
     With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::MaxMin;
       // Only the two points are named; contrast, gamma and the other tone fields are set to their
       // defaults by this assignment.
       s.tone = {.black = 20, .white = 230};
     })},
    {"auto-levels without a value",
     {"--auto-levels", "-l", "nearest"},
     With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::Nearest;
       // The value that `--auto-levels` takes when it stands alone. In this row `-l` follows it
       // directly, so the program must not swallow `-l` as the percentage.
       s.tone.autoLevels = 0.5;
     })},
    {"auto-levels with a value",
     {"-l", "nearest", "--auto-levels", "3.5"},
     With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::Nearest;
       // Here a number does follow the flag and must replace the 0.5 of the row above.
       s.tone.autoLevels = 3.5;
     })},
    {"linear reduce", {"--linear-reduce", "-l", "floyd-steinberg"}, With([](ConversionSettings& s) {
       s.levelMethod = LevelMethod::FloydSteinberg;
       // Paired with a diffusion method in both the flags and the settings, so the two sides
       // differ in nothing but how they were asked.
       s.linearReduce = true;
     })},
};

TEST(ZktConvert, EachOptionGivesTheLibrarysBytes) {
  TempFolder folder;
  // Wider than 16 : 11, so the anchor moves the window.
  const std::string photo = folder / "photo.jpg";
  // At full height the window is 150 × 16 / 11, about 218 columns wide, which leaves about 83 of
  // the 301 columns for the anchor to move it across.
  WriteJpeg(photo, 301, 150);
  // The result without options, kept to prove that each row's flags make a visible difference.
  const std::string plain = LibraryZkt(photo, {});
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c.name);
    // A name of its own for each row, so no run meets an output from an earlier one and none needs
    // `-f`.
    const std::string output = folder / (c.name + ".zkt");
    std::vector<std::string> args = {"convert", photo, "-o", output};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, 0);
    // Success is silent on both streams. This also means that no row may set an option its method
    // ignores, since that prints a warning.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const std::string expected = LibraryZkt(photo, c.settings, c.seed);
    EXPECT_EQ(ReadBytes(output), expected);
    // If an option left this photo's bytes unchanged, the comparison above would pass even for a
    // program that ignored the option. The row without flags is the plain result itself and is
    // exempt.
    if (!c.flags.empty()) {
      EXPECT_NE(expected, plain) << "the fixture does not show this option";
    }
  }
}

TEST(ZktConvert, WritesBesideTheInputByDefault) {
  TempFolder folder;
  // The stems differ, so the five outputs can lie in one folder. The extensions vary in case, and
  // the last name has two dots.
  for (const std::string name : {"a.JPG", "b.jpeg", "c.bmp", "d.png", "e.f.Png"}) {
    SCOPED_TRACE(name);
    const std::string input = folder / name;
    // This comparison is case-sensitive and lists the spellings used above; a new JPEG spelling in
    // the list must be added here, or `WritePicture` would be asked to write it.
    if (fs::path(name).extension() == ".JPG" || fs::path(name).extension() == ".jpeg") {
      WriteJpeg(input, 200, 140, 1);
    } else {
      WritePicture(input, 200, 140, 1);
    }
    const ZktRun run = RunZktBinary({"convert", input});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the last extension goes: `e.f.Png` becomes `e.f.zkt`.
    EXPECT_EQ(ReadBytes(fs::path(input).replace_extension(".zkt")), LibraryZkt(input, {}));
  }
}

// A picture named only by its extension gets the window's Save name: ".jpg" gives ".zkt".
TEST(ZktConvert, ANameThatIsOnlyAnExtensionIsReplacedWhole) {
  TempFolder folder;
  WriteJpeg(folder / ".jpg", 200, 140, 1);
  WritePicture(folder / ".bmp", 200, 140, 2);
  // Both names shrink to `.zkt`, so together they want the same output file although their own
  // names differ.
  const ZktRun both =
      RunZktBinary({"convert", "-o", folder / "out", folder / ".jpg", folder / ".bmp"});
  EXPECT_EQ(both.status, 1);
  // `/` binds tighter than `+`, so each path is joined first and the text is added after it. Both
  // inputs are reported, in the order given, each line naming the other input.
  EXPECT_EQ(both.err, "zkt: " + folder / ".jpg" + ": same output as " + folder / ".bmp" + ": " +
                          folder / "out/.zkt\n" + "zkt: " + folder / ".bmp" + ": same output as " +
                          folder / ".jpg" + ": " + folder / "out/.zkt\n");
  // The clash is found before the output folder is made.
  EXPECT_FALSE(fs::exists(folder / "out"));

  const ZktRun one = RunZktBinary({"convert", "--preview", folder / ".jpg"});
  EXPECT_EQ(one.status, 0) << one.err;
  // Alone, the same name is no clash and converts, with its preview named by the same rule.
  EXPECT_EQ(ReadBytes(folder / ".zkt"), LibraryZkt(folder / ".jpg", {}));
  EXPECT_TRUE(fs::exists(folder / ".png"));
  // This is the name `std::filesystem` would give, since it treats `.jpg` as a stem without an
  // extension and appends the new one.
  EXPECT_FALSE(fs::exists(folder / ".jpg.zkt"));
}

TEST(ZktConvert, OneInputIntoAFolder) {
  TempFolder folder;
  const std::string input = folder / "cat.bmp";
  WritePicture(input, 130, 90);
  fs::create_directory(folder / "existing");
  // The first folder is known by being there, the second only by its final slash, and the program
  // has to create it.
  for (const std::string& out : {folder / "existing", folder / "new/"}) {
    SCOPED_TRACE(out);
    EXPECT_EQ(RunZktBinary({"convert", input, "-o", out}).status, 0);
    EXPECT_EQ(ReadBytes((fs::path(out) / "cat.zkt").string()), LibraryZkt(input, {}));
  }
}

// A text as the user supplies it and as the file must store it. `std::nullopt` means that the file
// holds no text at all, which the library call tells apart from a text it is given.
struct TextCase {
  std::string name;
  std::string utf8;
  std::optional<std::string> cp932;  // what the file holds after the pixels
};

// Line breaks and blanks at the ends go. A lone LF, a lone CR and a CR LF pair each become one CR
// LF, so the pair must not turn into two breaks. The Japanese row starts with a UTF-8 byte order
// mark, which must not reach the file.
const TextCase kTextCases[] = {
    {"trimmed as the window saves", "\n\r\n  abc\n\n", "abc"},
    {"every line break becomes CR LF", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
    {"Japanese in code page 932", "\xEF\xBB\xBF日本語\nテキスト",
     "\x93\xfa\x96\x7b\x8c\xea\r\n\x83\x65\x83\x4c\x83\x58\x83\x67"},
    {"only blanks: no text at all", " \n\t\r\n", std::nullopt},
};

TEST(ZktConvert, AppendsTheTextOfAFileOrOfStandardInput) {
  TempFolder folder;
  const std::string photo = folder / "photo.png";
  WritePicture(photo, 160, 110);
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    // One expected result serves both routes, so a text read from a file and the same text piped
    // in must give identical bytes.
    const std::string expected = LibraryZkt(photo, {}, 0, c.cp932);
    const std::string textFile = folder / "text.txt";
    WriteBytes(textFile, c.utf8);
    const std::string fromFile = folder / "from-file.zkt";
    // `-f` is needed from the second row on, because every row writes to the same two output
    // names.
    const ZktRun named = RunZktBinary({"convert", photo, "-f", "-o", fromFile, "-t", textFile});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadBytes(fromFile), expected);

    const std::string fromInput = folder / "from-input.zkt";
    // The second argument is what the program reads on its standard input, which `-` selects in
    // place of a file name.
    const ZktRun piped =
        RunZktBinary({"convert", photo, "-f", "-o", fromInput, "--text", "-"}, c.utf8);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(ReadBytes(fromInput), expected);
  }
}

TEST(ZktConvert, TextThatCodePage932CannotHoldConvertsNothing) {
  TempFolder folder;
  const std::string photo = folder / "photo.png";
  WritePicture(photo, 160, 110);
  const std::string textFile = folder / "emoji.txt";
  // A character outside code page 932 after some that fit. The program must refuse the whole text
  // rather than store the part it can encode.
  WriteBytes(textFile, "smile \xF0\x9F\x98\x80");
  const ZktRun run = RunZktBinary({"convert", photo, "-t", textFile});
  EXPECT_EQ(run.status, 1);
  // The line names the text file and not the photo, since the text is what has to be changed.
  EXPECT_TRUE(run.err.starts_with("zkt: " + textFile + ": ")) << run.err;
  EXPECT_FALSE(fs::exists(folder / "photo.zkt"));
}

// A text that a file cannot keep whole, past its length or after a zero byte, is cut: the
// warning says how much goes.
TEST(ZktConvert, TextAFileCannotKeepWholeIsCutWithAWarning) {
  // Each row gives the text's bytes, the warning and the part that stays. The long text loses 1300
  // − 1276 = 24 bytes. The other is built with its length, 8, because a string made from the
  // literal alone would stop at the zero byte; 3 bytes stay and 8 − 3 = 5 go, the zero byte among
  // them.
  const struct {
    std::string name;
    std::string bytes;
    std::string warning;
    std::string kept;
  } cases[] = {
      {"long.txt", std::string(1300, 'a'),
       "the text is 1300 bytes in Shift-JIS; the file keeps the whole characters of its "
       "first 1276, so 24 bytes are dropped",
       std::string(1276, 'a')},
      {"zero.txt", std::string("abc\0defg", 8),
       "the text holds a zero byte after 3 bytes; a .zkt file's text ends there, so 5 bytes are "
       "dropped",
       "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string photo = folder / "photo.png";
    WritePicture(photo, 160, 110);
    const std::string textFile = folder / c.name;
    WriteBytes(textFile, c.bytes);
    const ZktRun run = RunZktBinary({"convert", photo, "-t", textFile});
    // Cutting a text is a warning and no failure, so the status stays 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zkt: " + textFile + ": warning: " + c.warning + "\n");
    // The text is the last thing in the file, with nothing after it, so the expected bytes are
    // those of a file without text followed by the part kept.
    EXPECT_EQ(ReadBytes(folder / "photo.zkt"), LibraryZkt(photo, {}) + c.kept);
  }
}

TEST(ZktConvert, PreviewIsTheResultScaledByPixelReplication) {
  TempFolder folder;
  const std::string photo = folder / "photo.jpg";
  WriteJpeg(photo, 256, 200, 2);
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const std::string output = folder / ("scale" + std::to_string(scale) + ".zkt");
    std::vector<std::string> args = {"convert", photo, "-l", "dither", "-o", output, "--preview"};
    // Scale 1 is left to the default, so the first pass also checks that a preview without
    // `--scale` has one pixel for each pixel of the result.
    if (scale != 1) {
      args.insert(args.end(), {"--scale", std::to_string(scale)});
    }
    ASSERT_EQ(RunZktBinary(args).status, 0);
    // The preview is compared with the `.zkt` file of the same run, so the test needs no second
    // conversion and holds for any method.
    const LevelImage result = ReadZektrel(output).image;
    const QImage png(QString::fromStdString(fs::path(output).replace_extension(".png").string()),
                     "PNG");
    // The loop below reads one byte a pixel, which is true of this format only. The asserted size
    // also keeps the divided coordinates inside the 128 × 88 result.
    ASSERT_EQ(png.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(png.width(), 128 * scale);
    ASSERT_EQ(png.height(), 88 * scale);
    int mismatches = 0;
    for (int y = 0; y < png.height(); ++y) {
      for (int x = 0; x < png.width(); ++x) {
        // Whole-number division maps each block of `scale` × `scale` preview pixels to one source
        // pixel: at scale 3, columns 0 to 2 read column 0 and column 383 reads column 127.
        // Differences are counted, so a wrong preview gives one failure and not up to 101,376 of
        // them.
        mismatches += png.constScanLine(y)[x] != result.At(x / scale, y / scale);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ZktConvert, BatchGivesTheSameFilesWithAnyNumberOfJobs) {
  TempFolder folder;
  std::vector<std::string> inputs;
  // Eight inputs in three formats, each of a different size and content, so outputs swapped
  // between jobs would not compare equal. The smallest is 150 × 100, still above the 128 × 88
  // minimum.
  for (int i = 0; i < 8; ++i) {
    std::string file = "p";
    file += std::to_string(i);
    file += i % 3 == 0 ? ".jpg" : i % 3 == 1 ? ".bmp" : ".png";
    const std::string name = folder / file;
    if (i % 3 == 0) {
      WriteJpeg(name, 150 + 13 * i, 100 + 7 * i, i);
    } else {
      WritePicture(name, 150 + 13 * i, 100 + 7 * i, i);
    }
    inputs.push_back(name);
  }
  // Outputs go to a folder apart from the inputs. Beside them, the preview of `p2.png` would take
  // the name of the input itself.
  auto convertAll = [&](const std::string& jobs, const std::string& out) {
    // Dithering depends on the random generator, so a generator shared between files or jobs would
    // change the bytes with the job count.
    std::vector<std::string> args = {"convert", "-l", "dither", "--preview", "-j", jobs, "-o", out};
    args.insert(args.end(), inputs.begin(), inputs.end());
    return RunZktBinary(args);
  };
  const ZktRun one = convertAll("1", folder / "one");
  // Neither `four` nor `deeper` exists yet; the program has to create both levels.
  const ZktRun four = convertAll("4", folder / "four/deeper");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(four.status, 0) << four.err;
  for (const std::string& input : inputs) {
    const std::string name = fs::path(input).filename().replace_extension(".zkt").string();
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(folder / ("one/" + name));
    EXPECT_EQ(ReadBytes(folder / ("four/deeper/" + name)), bytes);
    const std::string png = fs::path(name).replace_extension(".png").string();
    EXPECT_EQ(ReadBytes(folder / ("four/deeper/" + png)), ReadBytes(folder / ("one/" + png)));
    // Every input starts from a fresh generator: as if it were converted alone.
    EXPECT_EQ(bytes, LibraryZkt(input, Settings({}, {}, LevelMethod::Dither, 100)));
  }
}

TEST(ZktConvert, TwoInputsForOneOutputNameAreRefusedBeforeAnythingIsWritten) {
  TempFolder folder;
  const std::string jpeg = folder / "cat.jpg";
  const std::string png = folder / "cat.png";
  WriteJpeg(jpeg, 140, 100, 1);
  WritePicture(png, 140, 100, 2);
  // One stem with two extensions is enough to clash, since both inputs become `cat.zkt`. Neither
  // input wins: both are refused, and the status is that of failed inputs, not of wrong usage.
  const ZktRun run = RunZktBinary({"convert", "-j", "2", "-o", folder / "out", jpeg, png});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zkt: " + jpeg + ": same output as " + png + ": " + folder / "out/cat.zkt\n" +
                         "zkt: " + png + ": same output as " + jpeg + ": " +
                         folder / "out/cat.zkt\n");
  EXPECT_FALSE(fs::exists(folder / "out"));
}

// One bad input, converted together with a good one.
struct FailureCase {
  std::string name;
  std::string input;   // inside the scratch folder
  std::string reason;  // after "zkt: INPUT: "
};

// All the files are made first, and then each row is run beside the same good photo. The bad input
// must cost one line and status 1, and must not stop the good one after it.
TEST(ZktConvert, EachFailingInputGetsOneLineAndTheOthersAreConverted) {
  TempFolder folder;
  const std::string good = folder / "good.jpg";
  WriteJpeg(good, 200, 150, 3);
  WritePicture(folder / "small.bmp", 100, 100);
  // One row short of the 88 needed, though wide enough; `small.bmp` is high enough but too narrow.
  WritePicture(folder / "low.png", 300, 87);
  // The contents decide and not the name: this has a picture's extension but no picture's first
  // bytes, which the message then shows in hexadecimal.
  WriteBytes(folder / "notes.jpg", "these are notes, not a picture\n");
  WriteBytes(folder / "empty.jpg", "");
  WriteBytes(folder / "readme.txt", "text");
  fs::create_directory(folder / "folder.jpg");
  WritePicture(folder / "whole.bmp", 200, 150);
  const std::string bmp = ReadBytes(folder / "whole.bmp");
  // A 200 × 150 picture at 3 bytes a pixel has 90,000 bytes of pixels after a 54-byte header.
  // Without the last 100 bytes the file is 89,954 long, the numbers the expected message quotes.
  WriteBytes(folder / "cut.bmp", bmp.substr(0, bmp.size() - 100));
  std::string huge = bmp;
  // A BMP keeps its width and height at offset 18, four bytes each with the lowest first, so `00
  // 80 00 00` is 32768. The product is 1,073,741,824 pixels, four times the limit, while the file
  // itself stays small. The length 8 is given because the bytes include zeros.
  huge.replace(18, 8, std::string("\x00\x80\x00\x00\x00\x80\x00\x00", 8));  // 32768 x 32768
  WriteBytes(folder / "huge.bmp", huge);
  // A later scan of a progressive JPEG that libjpeg refuses: an error while decoding.
  WriteJpeg(folder / "scans.jpg", 200, 150, 0, true);
  std::string scans = ReadBytes(folder / "scans.jpg");
  // `FF DA` opens each scan of a JPEG. The search for the second starts two bytes after the first,
  // so it cannot find the same marker again.
  const std::size_t second = scans.find("\xFF\xDA", scans.find("\xFF\xDA") + 2);
  ASSERT_NE(second, std::string::npos);
  // After the marker come two bytes of length, then the number of components at `second + 4`, then
  // two bytes for each component. The first spectral index follows: with one component it lies at
  // `second + 7`.
  const std::size_t spectral = second + 5 + 2 * static_cast<std::size_t>(scans[second + 4]);
  // A band that starts at 63 and ends at 1 is impossible, so libjpeg rejects this scan. The
  // headers and the first scan are untouched, so the failure comes only once decoding is under
  // way.
  scans[spectral] = 63;
  scans[spectral + 1] = 1;
  WriteBytes(folder / "scans.jpg", scans);
  WritePicture(folder / "kept.bmp", 140, 100);
  // Stands where `kept.bmp` would be converted to, and has to survive the run without `--force`.
  WriteBytes(folder / "kept.zkt", "an older file");
  const FailureCase cases[] = {
      {"missing file", "missing.jpg", "cannot be read: No such file or directory"},
      {"a folder", "folder.jpg", "not a plain file (a folder)"},
      {"pixels cut short", "cut.bmp",
       "damaged BMP (pixel data cut short: 90,000 bytes declared from offset 54, the file has "
       "89,954)"},
      {"too large", "huge.bmp",
       "picture too large (32,768 × 32,768 pixels, at most 268,435,456 pixels)"},
      {"decoding fails", "scans.jpg",
       "damaged JPEG (Invalid progressive parameters Ss=63 Se=1 Ah=0 Al=2)"},
      {"too small", "small.bmp", "smaller than 128 × 88 (--fit converts it)"},
      {"too low", "low.png", "smaller than 128 × 88 (--fit converts it)"},
      {"text named .jpg", "notes.jpg", "not a picture (starts with 0x74 0x68 0x65 0x73)"},
      {"empty .jpg", "empty.jpg", "the file is empty"},
      {"no picture name", "readme.txt", "not a picture (starts with 0x74 0x65 0x78 0x74)"},
      {"existing output", "kept.bmp", "output exists: " + folder / "kept.zkt"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = folder / c.input;
    const std::string goodOut = folder / "good.zkt";
    // Every row converts the good photo to the same name without `-f`, so the last row's output
    // must go first or it would be refused as existing.
    fs::remove(goodOut);
    // The failing input comes first, so the good one is reached only if the program goes on after
    // a failure.
    const ZktRun run = RunZktBinary({"convert", input, good});
    EXPECT_EQ(run.status, 1);
    // Compares everything printed, so the good photo must add no line of its own.
    EXPECT_EQ(run.err, "zkt: " + input + ": " + c.reason + "\n");
    EXPECT_EQ(ReadBytes(goodOut), LibraryZkt(good, {}));
  }
  EXPECT_EQ(ReadBytes(folder / "kept.zkt"), "an older file");
  EXPECT_FALSE(fs::exists(folder / "small.zkt"));

  // The same input that was refused above now replaces the older file.
  const ZktRun forced = RunZktBinary({"convert", "--force", folder / "kept.bmp"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadBytes(folder / "kept.zkt"), LibraryZkt(folder / "kept.bmp", {}));
}

TEST(ZktConvert, AnExistingPreviewIsAnExistingOutputToo) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 140, 100);
  // Only the preview's name is taken; `photo.zkt` is still free.
  WriteBytes(folder / "photo.png", "older preview");
  const ZktRun run = RunZktBinary({"convert", photo, "--preview"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zkt: " + photo + ": output exists: " + folder / "photo.png\n");
  // Both output names are checked before either file is written, so a taken preview name also
  // holds back the `.zkt` file.
  EXPECT_FALSE(fs::exists(folder / "photo.zkt"));
  EXPECT_EQ(ReadBytes(folder / "photo.png"), "older preview");
}

TEST(ZktConvert, UnwritableOutputIsReported) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 140, 100);
  // A plain file where the path needs a folder. The write then fails whatever rights the user has,
  // which a read-only folder would not ensure for root.
  WriteBytes(folder / "file", "a file");
  const std::string output = folder / "file/out.zkt";
  const ZktRun run = RunZktBinary({"convert", photo, "-o", output});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zkt: " + photo + ": cannot write the output: " + output + " (Not a directory)\n");
}

// The one -o rule of convert and export, previews alone and previews in a folder of their own:
// an existing folder or a path ending in "/" is a folder; an existing file or device, or a new
// path with the outputs' extension, the output file (its folders created); a new path without an
// extension a new folder; anything else is refused before anything is written.
TEST(ZktOutputs, OneRuleForEveryCommand) {
  // A row succeeds, fails for its input (status 1) or is refused as usage (status 2). An empty
  // `made` with status 0 is right where the output goes to a device or to standard output. The
  // order of names in `made` does not matter, as both lists are sorted before they are compared.
  const struct {
    const char* what;
    std::vector<std::string> args;  // "@" is the folder
    int status;
    std::vector<std::string> made;  // every file made, below the folder
    std::string err;                // "@" is the folder
  } cases[] = {
      {"convert into a new .png path",
       {"convert", "@/a.bmp", "-o", "@/out.png"},
       2,
       {},
       "zkt: -o @/out.png: a new output file ends in .zkt, a new folder has no extension or ends "
       "in \"/\" (see 'zkt convert --help')\n"},
      {"convert to standard output", {"convert", "@/a.bmp", "-o", "-"}, 0, {}, ""},
      {"export to standard output", {"export", "@/z.zkt", "-o", "-"}, 0, {}, ""},
      {"a new file in new folders",
       {"convert", "@/a.bmp", "-o", "@/n/m/x.zkt"},
       0,
       {"n/m/x.zkt"},
       ""},
      {"a new folder path", {"convert", "@/a.bmp", "-o", "@/p/q/"}, 0, {"p/q/a.zkt"}, ""},
      {"a new folder name",
       {"convert", "@/a.bmp", "@/b.bmp", "-o", "@/out"},
       0,
       {"out/a.zkt", "out/b.zkt"},
       ""},
      {"export into a new folder", {"export", "@/z.zkt", "-o", "@/pngs"}, 0, {"pngs/z.png"}, ""},
      {"export into a folder path", {"export", "@/z.zkt", "-o", "@/pngs/"}, 0, {"pngs/z.png"}, ""},
      {"export to a new .jpg path",
       {"export", "@/z.zkt", "-o", "@/x.jpg"},
       2,
       {},
       "zkt: -o @/x.jpg: a new output file ends in .png, a new folder has no extension or ends in "
       "\"/\" (see 'zkt export --help')\n"},
      {"export of several files", {"export", "@/z.zkt", "@/y.zkt"}, 0, {"z.png", "y.png"}, ""},
      {"export of several files into one PNG",
       {"export", "@/z.zkt", "@/y.zkt", "-o", "@/one.png"},
       2,
       {},
       "zkt: --output @/one.png names a .zkt file, but several inputs need a folder (see 'zkt "
       "export --help')\n"},
      {"a preview alone",
       {"convert", "@/a.bmp", "--preview-only", "-o", "@/p.png"},
       0,
       {"p.png"},
       ""},
      {"previews alone beside the pictures",
       {"convert", "@/a.bmp", "@/b.bmp", "--preview-only"},
       0,
       {"a.png", "b.png"},
       ""},
      {"previews in their folder",
       {"convert", "@/a.bmp", "--preview-dir", "@/v", "-o", "@/o/"},
       0,
       {"o/a.zkt", "v/a.png"},
       ""},
      {"a preview beside a device",
       {"convert", "@/a.bmp", "--preview", "-o", "/dev/null"},
       1,
       {},
       "zkt: @/a.bmp: no preview is made beside a device or FIFO: /dev/null (--preview-dir DIR "
       "names its folder, --preview-only writes it alone)\n"},
      {"a device's preview in a folder",
       {"convert", "@/a.bmp", "--preview-dir", "@/v", "-o", "/dev/null"},
       0,
       {"v/null.png"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, so the files found afterwards were made by that row's run alone
    // and no output name is taken.
    TempFolder folder;
    // Puts the row's scratch folder in place of every `@`, since its path is not known when the
    // table is written. The same function serves the arguments and the expected message.
    const auto at = [&](const std::string& text) {
      std::string result;
      for (const char ch : text) ch == '@' ? result += folder.Root() : result += ch;
      return result;
    };
    // All four inputs are made for every row, used or not, so that the search below can leave out
    // the same names each time.
    WritePicture(folder / "a.bmp", 140, 100);
    WritePicture(folder / "b.bmp", 140, 100, 1);
    WriteZektrel(folder / "z.zkt", LevelImage(), std::nullopt);
    WriteZektrel(folder / "y.zkt", LevelImage(), std::nullopt);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(at(arg));
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, at(c.err));
    std::vector<std::string> made;
    // Looks below the folder at every depth, so a file written in the wrong place, or a temporary
    // left behind, fails the row. Folders are not counted themselves.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Root())) {
      const std::string name = fs::relative(entry.path(), folder.Root()).string();
      if (entry.is_regular_file() && name != "a.bmp" && name != "b.bmp" && name != "z.zkt" &&
          name != "y.zkt") {
        made.push_back(name);
      }
    }
    // A directory is read in no fixed order.
    std::sort(made.begin(), made.end());
    std::vector<std::string> expected = c.made;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(made, expected);
  }
}

// A damaged picture's warning is shown with -q as well; --strict makes it a failure, with no
// output written.
TEST(ZktConvert, DamagedInputWarnsEvenQuietAndFailsWhenStrict) {
  TempFolder folder;
  // Two thirds of the file's bytes: enough for a picture to be made from, too few for all of it.
  const std::string cut = WriteCutJpeg(folder, 400, 300, 4, 2, 3);
  const std::string output = folder / "cut.zkt";
  const struct {
    std::vector<std::string> flags;
    int status;
    std::string after;  // what follows the file's name on the one line
    bool written;
  } cases[] = {
      {{}, 0, ": warning: ", true},
      {{"-q"}, 0, ": warning: ", true},
      {{"--strict"}, 1, ": ", false},
      {{"--strict", "-q"}, 1, ": ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags));
    // The runs without `--strict` leave this file, and the next run has no `-f`.
    fs::remove(output);
    std::vector<std::string> args = {"convert", cut};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, c.status);
    // For a strict run this prefix alone would also fit a warning, so the next check is needed to
    // tell the two apart.
    EXPECT_TRUE(run.err.starts_with("zkt: " + cut + c.after)) << run.err;
    // Adding 2 skips the colon and blank, which gives the place of the word itself. The first
    // "warning" in the output must be that one, and a strict run must not use the word at all.
    EXPECT_EQ(run.err.find("warning"),
              c.written ? run.err.find(": warning: ") + 2 : std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(fs::exists(output), c.written);
    if (c.written) {
      // The damaged photo still converts to what the library makes of the same cut file, so the
      // warning changes nothing in the result.
      EXPECT_EQ(ReadBytes(output), LibraryZkt(cut, {}));
    }
  }
}

// Only the window is read: a photo cut short below it converts without a word, into the very
// image the whole decode gives; the same cut inside the window is reported.
TEST(ZktConvert, DamageBelowTheWindowIsNotRead) {
  TempFolder folder;
  // The window takes the full width of 200 and about 200 × 11 / 16 = 138 of the 600 rows. At the
  // top it ends near row 138 and in the centre near row 369, while at the bottom it reaches row
  // 600. The missing tenth of the bytes belongs to the last rows, so only the bottom window needs
  // them.
  const std::string cut = WriteCutJpeg(folder, 200, 600, 2, 9, 10);
  const struct {
    const char* anchor;
    Anchor value;
    bool warns;
  } cases[] = {{"center", Anchor::Center, false},
               {"top-left", Anchor::TopLeft, false},
               {"bottom-right", Anchor::BottomRight, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    // All three runs write `cut.zkt`, hence `-f`. The status is 0 even where the damage is
    // reported.
    const ZktRun run = RunZktBinary({"convert", "-f", "-a", c.anchor, cut});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.starts_with("zkt: " + cut + ": warning: "), c.warns) << run.err;
    ConversionSettings settings;
    settings.anchor = c.value;
    // Holds for the bottom window too, where both sides decode the same incomplete rows.
    EXPECT_EQ(ReadBytes(folder / "cut.zkt"), LibraryZkt(cut, settings));
  }
}

// One mistake on the command line and the help page its message must name.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string help;  // the --help the line points to
};

TEST(ZktUsage, BadUsageIsOneLineAndStatusTwo) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 140, 100);
  // An empty file is enough, since the rows that name it are refused for their arguments.
  WriteBytes(folder / "file.zkt", "");
  // Each row is meant to hold a single mistake, so options that need a partner have it: `--pad
  // 256` comes with `--fit`, and `--scale 1e1` with `--preview`. Several values are refused for
  // their form alone: `1e0` would be a gamma of 1 and `0x10` a brightness of 16, both in range if
  // they were read that way.
  const UsageCase cases[] = {
      {"no command", {}, "zkt --help"},
      {"unknown command", {"paint"}, "zkt --help"},
      {"unknown option", {"convert", photo, "--blur"}, "zkt convert --help"},
      {"strength with a fraction", {"convert", photo, "--strength", "50.5"}, "zkt convert --help"},
      {"gamma in exponent form", {"convert", photo, "--gamma", "1e0"}, "zkt convert --help"},
      {"contrast in hexadecimal", {"convert", photo, "--contrast", "0x10"}, "zkt convert --help"},
      {"gamma too small", {"convert", photo, "--gamma", "0.1"}, "zkt convert --help"},
      {"three display grays", {"convert", photo, "--display", "0,85,255"}, "zkt convert --help"},
      {"display grays that fall",
       {"convert", photo, "--display", "0,170,85,255"},
       "zkt convert --help"},
      {"black above white",
       {"convert", photo, "--black", "200", "--white", "100"},
       "zkt convert --help"},
      {"auto-levels and black",
       {"convert", photo, "--auto-levels", "--black", "10"},
       "zkt convert --help"},
      {"no input", {"convert"}, "zkt convert --help"},
      {"brightness 300", {"convert", photo, "-b", "300"}, "zkt convert --help"},
      {"anchor middle", {"convert", photo, "-a", "middle"}, "zkt convert --help"},
      {"no jobs", {"convert", photo, "-j", "0"}, "zkt convert --help"},
      {"scale without preview", {"convert", photo, "--scale", "2"}, "zkt convert --help"},
      {"several inputs into a file",
       {"convert", photo, photo, "-o", folder / "file.zkt"},
       "zkt convert --help"},
      {"set and clear", {"text", folder / "file.zkt", "--set", "-", "--clear"}, "zkt text --help"},
      {"export scale 0", {"export", folder / "file.zkt", "--scale", "0"}, "zkt export --help"},
      {"crop of two numbers", {"convert", photo, "--crop", "1,2"}, "zkt convert --help"},
      {"crop narrower than 128", {"convert", photo, "--crop", "0,0,127"}, "zkt convert --help"},
      {"crop in hexadecimal", {"convert", photo, "--crop", "0x10,0,128"}, "zkt convert --help"},
      {"crop with fit", {"convert", photo, "--crop", "0,0,128", "--fit"}, "zkt convert --help"},
      {"rotate 45", {"convert", photo, "--rotate", "45"}, "zkt convert --help"},
      {"flip sideways", {"convert", photo, "--flip", "x"}, "zkt convert --help"},
      {"pad without fit", {"convert", photo, "--pad", "black"}, "zkt convert --help"},
      {"pad 256", {"convert", photo, "--fit", "--pad", "256"}, "zkt convert --help"},
      {"no-enlarge without fit", {"convert", photo, "--no-enlarge"}, "zkt convert --help"},
      {"hexadecimal brightness", {"convert", photo, "-b", "0x10"}, "zkt convert --help"},
      {"negative jobs", {"convert", photo, "-j", "-1"}, "zkt convert --help"},
      {"scale with an exponent",
       {"convert", photo, "--preview", "--scale", "1e1"},
       "zkt convert --help"},
      {"seed with a sign", {"convert", photo, "--seed", "+5"}, "zkt convert --help"},
      {"export scale in octal",
       {"export", folder / "file.zkt", "--scale", "0o7"},
       "zkt export --help"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ZktRun run = RunZktBinary(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("zkt: ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Until a valid command is known the line points to the general help, and after that to the
    // help of the command. The quotes are part of what is searched for.
    EXPECT_NE(run.err.find("'" + c.help + "'"), std::string::npos) << run.err;
  }
  // Checked once after all rows, since no row may have converted the photo.
  EXPECT_FALSE(fs::exists(folder / "photo.zkt"));
}

// zkt's own words for every mistake, in one style: the option, the value in quotes and what it
// should be.
TEST(ZktUsage, MistakesAreInZktsWords) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 140, 100);
  // The numbers lie just outside their ranges: 201 after 200, 101 after 100, and 4294967296, one
  // more than 32 bits hold. Short options are reported by their long names, so `-b` appears as
  // `--brightness`. Equal black and white points are refused as well as crossed ones.
  const struct {
    std::vector<std::string> args;
    std::string reason;  // between "zkt: " and " (see ..."
  } cases[] = {
      {{"convert", photo, "-b", "-1"}, "--brightness: \"-1\" is not a whole number from 0 to 200"},
      {{"convert", photo, "-b", "201"},
       "--brightness: \"201\" is not a whole number from 0 to 200"},
      {{"convert", photo, "--strength", "101"},
       "--strength: \"101\" is not a whole number from 0 to 100"},
      {{"convert", photo, "--seed", "4294967296"},
       "--seed: \"4294967296\" is not a whole number from 0 to 4294967295"},
      {{"convert", photo, "-j", "0"}, "--jobs: \"0\" is not a whole number from 1 to 1024"},
      {{"convert", photo, "--max-memory", "0"},
       "--max-memory: \"0\" is not a size such as 512M or 2G: a whole number above 0 of bytes, or "
       "of K, M or G"},
      {{"convert", photo, "--max-memory", "1.5G"},
       "--max-memory: \"1.5G\" is not a size such as 512M or 2G: a whole number above 0 of bytes, "
       "or of K, M or G"},
      {{"convert", photo, "-l", "uniform", "-l", "atkinson"}, "--levels is given more than once"},
      {{"conv", photo}, "\"conv\" is not a command; did you mean 'convert'?"},
      {{"paint"}, "\"paint\" is not a command"},
      {{"convert", photo, "--blur"}, "there is no option --blur"},
      {{"convert", photo, "--black", "200", "--white", "100"}, "--black must be below --white"},
      {{"convert", photo, "--black", "100", "--white", "100"}, "--black must be below --white"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ZktRun run = RunZktBinary(c.args);
    EXPECT_EQ(run.status, 2);
    // The match runs on into the pointer to the help, so the reason must end where the table says
    // and have nothing added to it.
    EXPECT_TRUE(run.err.starts_with("zkt: " + c.reason + " (see 'zkt ")) << run.err;
  }
  // The unit may be written in lower case as well. This is the one run here that must succeed.
  const ZktRun large =
      RunZktBinary({"convert", photo, "--max-memory", "2g", "-o", folder / "m.zkt"});
  EXPECT_EQ(large.status, 0) << large.err;
}

// Settings the chosen method or framing does not read are converted as without them, with one
// warning each; the others say nothing.
TEST(ZktConvert, SettingsWithoutEffectAreNamed) {
  TempFolder folder;
  const std::string photo = folder / "photo.bmp";
  WritePicture(photo, 200, 100);
  // Warnings are listed in the program's own order, which is not that of the flags: the second row
  // gives `--no-linear` first, but its warning comes third. Rows without `-l` use the uniform
  // method, as the warnings say.
  const struct {
    std::vector<std::string> flags;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"--display", "10,70,180,240"}, {"--display has no effect with -l uniform"}},
      {{"--no-linear", "--strength", "50", "--no-serpentine", "--seed", "9"},
       {"--strength has no effect with -l uniform", "--no-serpentine has no effect with -l uniform",
        "--no-linear has no effect with -l uniform", "--seed has no effect with -l uniform"}},
      {{"-l", "bayer4", "--strength", "50"}, {"--strength has no effect with -l bayer4"}},
      {{"-l", "dither", "--seed", "9"}, {}},
      {{"-l", "atkinson", "--strength", "50", "--no-linear"}, {}},
      {{"-a", "top-left", "--crop", "0,0,128"}, {"-a has no effect with --crop"}},
      {{"-a", "top-left", "--fit"}, {"-a has no effect with --fit"}},
      {{"-a", "top-left"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags));
    // Each row writes the same `photo.zkt`, hence `-f`. With `-q` the warnings must still appear.
    std::vector<std::string> args = {"convert", "-f", "-q", photo};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (const std::string& warning : c.warnings) expected += "zkt: warning: " + warning + "\n";
    // The whole output is compared, so a row with no warnings must print nothing.
    EXPECT_EQ(run.err, expected);
  }
}

// Converted again, a .zkt file keeps its text unless -t gives another or --no-text drops it; the
// progress line counts the texts kept.
TEST(ZktConvert, ConvertingAgainKeepsTheText) {
  TempFolder folder;
  const std::string photo = folder / "chart.bmp";
  WritePicture(photo, 140, 100);
  const std::string output = folder / "chart.zkt";
  WriteBytes(folder / "n.txt", "note");
  WriteBytes(folder / "other.txt", "other");
  // The order of the steps matters, because each one converts over the file the step before it
  // left. "note" is set, outlives a change of method and a plain run, gives way to "other", and is
  // then dropped. The last step shows that a dropped text does not come back.
  const struct {
    std::vector<std::string> flags;
    std::optional<std::string> text;  // the .zkt file's afterwards
  } steps[] = {
      {{"-t", folder / "n.txt"}, "note"},      {{"-l", "atkinson"}, "note"},  {{}, "note"},
      {{"-t", folder / "other.txt"}, "other"}, {{"--no-text"}, std::nullopt}, {{}, std::nullopt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.flags));
    std::vector<std::string> args = {"convert", "-f", photo};
    args.insert(args.end(), step.flags.begin(), step.flags.end());
    const ZktRun run = RunZktBinary(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const ZektrelContents contents = ReadZektrel(output);
    // Checked apart from the text, because an empty string alone would not tell a file without
    // text from one whose text is empty.
    EXPECT_EQ(contents.textPresent, step.text.has_value());
    EXPECT_EQ(contents.text, step.text.value_or(""));
  }
  // Giving a text and dropping it contradict each other, so this is wrong usage and not a case
  // where one of them wins.
  EXPECT_EQ(RunZktBinary({"convert", "-f", photo, "-t", folder / "n.txt", "--no-text"}).status, 2);

  const std::string second = folder / "second.bmp";
  WritePicture(second, 140, 100, 1);
  // Gives both files a text again, as the steps above left `chart.zkt` without one. The next run
  // passes no `-t`, so it has two texts to keep.
  ASSERT_EQ(RunZktBinary({"convert", "-f", photo, second, "-t", folder / "n.txt"}).status, 0);
  const ZktRun terminal = RunZktOnTerminal({"convert", "-f", photo, second});
  EXPECT_EQ(terminal.status, 0);
  // The carriage return is where the progress line starts over. The two blanks after the count
  // mean that nothing else, such as a number of failures, follows it.
  EXPECT_NE(terminal.err.find("\r2/2 converted, 2 texts kept  "), std::string::npos)
      << terminal.err;
}

// Help fits the terminal: every line within $COLUMNS, descriptions wrapped under their first
// line; a value an option takes alone is named in its description, not shown as a default.
TEST(ZktUsage, HelpIsWrappedToTheTerminal) {
  for (const int columns : {80, 100, 140}) {
    SCOPED_TRACE(columns);
    // Set in the test's own environment, from which the program it starts takes the width.
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    for (const std::string command : {"convert", "export", "text", "info"}) {
      const ZktRun help = RunZktBinary({command, "--help"});
      std::istringstream lines(help.out);
      for (std::string line; std::getline(lines, line);) {
        // `getline` has removed the line break, so it does not count. The size is in bytes, which
        // equals columns as long as the help is plain ASCII.
        EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << command << ": " << line;
      }
    }
  }
  // The loop uses only checks that carry on after a failure, so this line is reached and the later
  // tests do not run with a width left over from here.
  unsetenv("COLUMNS");
  const ZktRun help = RunZktBinary({"convert", "--help"});
  // The brackets show that the value may be left out. The next check looks only for the start of
  // the phrase that names 0.5, the value used in that case.
  EXPECT_NE(help.out.find("--auto-levels [PERCENT] "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("(0.5 when"), std::string::npos) << help.out;
}

TEST(ZktUsage, HelpAndVersion) {
  const ZktRun version = RunZktBinary({"--version"});
  EXPECT_EQ(version.status, 0);
  // `ZEKTREL_VERSION` has to be a string literal, because the compiler joins it to the text on
  // either side of it.
  EXPECT_EQ(version.out, "zkt " ZEKTREL_VERSION "\n");
  for (const std::string command : {"convert", "info", "export", "text"}) {
    SCOPED_TRACE(command);
    const ZktRun help = RunZktBinary({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: zkt " + command), std::string::npos) << help.out;
  }
}

// Progress needs both a terminal and more than one input, and `-q` turns it off. Each of the last
// three runs takes away one of these conditions and must print nothing.
TEST(ZktProgress, OnlyOnATerminalAndForSeveralInputs) {
  TempFolder folder;
  const std::string a = folder / "a.bmp";
  const std::string b = folder / "b.bmp";
  WritePicture(a, 140, 100);
  WritePicture(b, 140, 100, 1);
  const std::string out = folder / "out";

  const ZktRun terminal = RunZktOnTerminal({"convert", "-o", out, a, b});
  EXPECT_EQ(terminal.status, 0);
  // The count is redrawn in place after a carriage return, so the search looks for the final state
  // somewhere in all that was printed.
  EXPECT_NE(terminal.err.find("\r2/2 converted  "), std::string::npos) << terminal.err;

  // A file that failed is counted as such, never as converted.
  const std::string bad = folder / "bad.bmp";
  // Only the two letters that mark a BMP, with no header after them, so the file is taken for a
  // picture and then fails.
  WriteBytes(bad, "BM");
  // From here on the folder already holds the outputs of `a` and `b`, so each run needs `-f`. The
  // bad file stands between the good ones, so the count has to go on past a failure.
  const ZktRun failing = RunZktOnTerminal({"convert", "-f", "-o", out, a, bad, b});
  EXPECT_EQ(failing.status, 1);
  EXPECT_NE(failing.err.find("\r2/3 converted, 1 failed  "), std::string::npos) << failing.err;
  // Searches the whole output, so the total must not have been shown as converted even for a
  // moment.
  EXPECT_EQ(failing.err.find("3/3"), std::string::npos) << failing.err;

  const ZktRun quiet = RunZktOnTerminal({"convert", "-f", "-q", "-o", out, a, b});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  const ZktRun single = RunZktOnTerminal({"convert", "-f", "-o", out, a});
  EXPECT_EQ(single.status, 0);
  EXPECT_EQ(single.err, "");
  // Two inputs and no `-q`, so only the missing terminal can be the reason for the silence.
  const ZktRun piped = RunZktBinary({"convert", "-f", "-o", out, a, b});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace zektrel::test
