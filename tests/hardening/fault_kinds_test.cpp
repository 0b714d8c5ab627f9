// Every kind of failure has zkt's words and the window's, and each library path that fails or
// warns gives a reason of the kind it is, in zkt's words for that kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "batch/convert_file.h"
#include "batch/output_plan.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "source/picture_faults.h"
#include "source/source_picture.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/scratch.h"
#include "tests/source/bmp_fixtures.h"
#include "tests/support/temp_folder.h"

namespace zektrel {
namespace {

// Tables of faulty inputs and outputs are run through the library, and the reason that comes back
// is checked twice: its fault value against the case, and its text against the words in that
// fault's row. Picture faults are provoked through LoadSource and Pixels, conversion faults
// through ConvertFile, PlanOutputs and CreateOutputFolders, and two closing tests cover .zkt files
// and a decode that breaks off midway. Texts are compared by ZktWordsMatch, which splits a row's
// words into alternatives and hands them one by one to Matches; a test of its own covers that
// matching.
bool Matches(std::string_view pattern, std::string_view text) {
  bool anchored = true;  // the fixed part must come first: no "{…}" before it
  // For "damaged {format} ({why})" and "damaged PNG (CRC error (in IHDR))": "damaged " is taken
  // from the front, then " (" is found after "PNG", and what remains, "CRC error (in IHDR))", has
  // to end with ")". The inner brackets therefore belong to the part that varies.
  for (;;) {
    const std::size_t open = pattern.find('{');
    // With no brace left, open is npos and the substring is the whole remaining pattern.
    const std::string_view fixed = pattern.substr(0, open);
    if (open == std::string_view::npos) {
      // The last fixed part ends the text.
      return anchored ? text == fixed : text.ends_with(fixed);
    }
    // The first fixed part has to stand at the very start; later ones are taken at their earliest
    // place, and no later place is tried if the rest then fails.
    const std::size_t at =
        anchored ? (text.starts_with(fixed) ? 0 : std::string_view::npos) : text.find(fixed);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + fixed.size());
    const std::size_t close = pattern.find('}', open);
    // A brace that is opened and not closed makes the pattern match nothing.
    if (close == std::string_view::npos) return false;
    pattern.remove_prefix(close + 1);
    // What varies is never nothing.
    if (text.empty()) return false;
    anchored = false;
  }
}

// Whether `text` is what a row's zkt words describe: their fixed parts in order, something where
// they have "{…}".
bool ZktWordsMatch(const FaultWords& words, std::string_view text) {
  // Alternatives are written " | " apart.
  constexpr std::string_view kOr = " | ";
  // "too many passes (600)" fails the first alternative of "damaged {format} ({why}) | too many
  // passes ({n})" at its first letter and matches the second. The separator is looked for before
  // the braces are, so it cannot be part of an alternative.
  for (std::string_view patterns = words.zkt;;) {
    const std::size_t next = patterns.find(kOr);
    if (Matches(patterns.substr(0, next), text)) return true;
    // Checked after the match, so the last or sole alternative is still tried before giving up.
    if (next == std::string_view::npos) return false;
    patterns.remove_prefix(next + kOr.size());
  }
}

TEST(FaultKinds, EveryRowHasZktsWordsAndTheWindows) {
  for (const PictureFaultRow& row : PictureFaultRows()) {
    // The expectations below do not say which row they were on; the trace adds the fault's number
    // to a failure.
    SCOPED_TRACE(static_cast<int>(row.fault));
    EXPECT_FALSE(row.words.zkt.empty());
    EXPECT_FALSE(row.words.window.empty());
    // A warning is damage or a notice; a failure is neither.
    EXPECT_EQ(row.weight == WarningWeight::None, row.fault < PictureFault::JpegCutShort);
  }
  // Conversion faults have no weight to compare, so their words are the whole check.
  for (const ConversionFaultRow& row : ConversionFaultRows()) {
    SCOPED_TRACE(static_cast<int>(row.fault));
    EXPECT_FALSE(row.words.zkt.empty());
    EXPECT_FALSE(row.words.window.empty());
  }
}

// The window's words give the detail where they have room for it, and drop the brackets
// without one.
TEST(FaultKinds, TheWindowsWordsHoldTheDetailOrLeaveItOut) {
  // WindowWords is given the window's half to work on; the "x" merely fills the place of zkt's
  // words.
  const FaultWords words{"x", "壊れています ({})"};
  EXPECT_EQ(WindowWords(words, "CRC error"), "壊れています (CRC error)");
  // With an empty detail the space before the bracket goes too, so no trailing blank is left.
  EXPECT_EQ(WindowWords(words, ""), "壊れています");
  EXPECT_EQ(WindowWords(FaultWords{"x", "ﾌｫﾙﾀﾞ {} がありません"}, "/a/b"),
            "ﾌｫﾙﾀﾞ /a/b がありません");
  // Words without a "{}" have no room for a detail, and it is dropped silently.
  EXPECT_EQ(WindowWords(FaultWords{"x", "空です"}, "ignored"), "空です");
}

TEST(FaultKinds, ZktsWordsAreMatchedPartByPart) {
  const FaultWords damaged{"damaged {format} ({why}) | too many passes ({n})", ""};
  EXPECT_TRUE(ZktWordsMatch(damaged, "damaged PNG (CRC error (in IHDR))"));
  EXPECT_TRUE(ZktWordsMatch(damaged, "too many passes (600)"));
  // Neither alternative starts with "not", so both are turned down at their first fixed part.
  EXPECT_FALSE(ZktWordsMatch(damaged, "not a PNG (no signature)"));
  // After "damaged " the text left is "PNG", which has no " (" for the next fixed part.
  EXPECT_FALSE(ZktWordsMatch(damaged, "damaged PNG"));
  // The words are there but not at the start, which the anchored first part demands.
  EXPECT_FALSE(ZktWordsMatch(damaged, "a damaged PNG (x)"));
  EXPECT_TRUE(ZktWordsMatch(FaultWords{"the file is empty", ""}, "the file is empty"));
  EXPECT_FALSE(ZktWordsMatch(FaultWords{"the file is empty", ""}, "the file is empty!"));
}

// A case makes its input in a fresh scratch folder and hands back the path to load, which need not
// exist: that is how the missing files are provoked. The maker is a std::function because Written
// and Bytes return lambdas that capture.
struct PictureCase {
  const char* name;
  std::function<std::string(const test::Scratch&)> make;  // the path to load
  PictureFault fault;
};

// Turns one of the shared bad files into a case's maker. The file is built when the case runs, not
// when the table is.
std::function<std::string(const test::Scratch&)> Written(test::BadFile (*bad)()) {
  return [bad](const test::Scratch& scratch) {
    const test::BadFile file = bad();
    // A FIFO is made, not written: opening one for writing would wait for a reader that never
    // comes.
    if (!file.fifo) return scratch.Write(file.name, file.bytes);
    const std::string path = scratch.Path(file.name);
    // An ASSERT would not compile here, as it returns nothing from a lambda that has to return a
    // path.
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  };
}

std::function<std::string(const test::Scratch&)> Bytes(const char* name,
                                                       std::function<test::Bytes()> bytes) {
  // Both arguments are captured by value, because the lambda outlives this call. The name is kept
  // as a pointer, so it must be a string literal or live as long.
  return [name, bytes](const test::Scratch& scratch) { return scratch.Write(name, bytes()); };
}

// A BMP whose info header has a size no BMP has.
test::Bytes OddInfoHeader() {
  test::Bytes bytes = test::MakeBmp(test::BmpKind::Bits24, false).bytes;
  // A BMP's file header takes 14 bytes, so this is the lowest byte of the info header's
  // little-endian size. The other three bytes stay as they were.
  bytes[14] = 13;
  return bytes;
}

// A GIF without the byte that ends it.
test::Bytes GifWithoutItsEnd() {
  const std::string gif = test::ReadBytes(ZEKTREL_SOURCE_FIXTURES "/gif_animated.gif");
  // The fixture is read whole and copied without its last byte; everything before the end marker
  // is unchanged.
  return test::Bytes(gif.begin(), gif.end() - 1);
}

// The maker has no readable form, so a failing case is shown by its name.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureFaults : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureFaults, TheReasonIsOfItsKindInZktsWordsForIt) {
  const PictureCase& c = GetParam();
  const test::Scratch scratch;
  const std::string path = c.make(scratch);
  const FaultWords& words = RowOf(c.fault).words;
  // The row's weight, not the case, decides which way the fault must show: none means the picture
  // is refused, anything else means it loads and warns.
  if (RowOf(c.fault).weight == WarningWeight::None) {
    // Refused as it loads, or as it decodes.
    try {
      // A refusal may come as an exception from here or as an error in the pixels below. Either
      // will do, provided the kind and the words are right.
      SourcePicture picture = LoadSource(path);
      const SourcePixels pixels = picture.Pixels();
      // Reached when loading went well, so a picture that decodes too is the failure; being fatal,
      // it also guards the dereferences that follow.
      ASSERT_TRUE(pixels.error.has_value()) << "decoded";
      EXPECT_EQ(pixels.fault, c.fault) << *pixels.error;
      EXPECT_TRUE(ZktWordsMatch(words, *pixels.error)) << *pixels.error << " | " << words.zkt;
    } catch (const SourceLoadError& e) {
      EXPECT_EQ(e.fault(), c.fault) << e.reason();
      EXPECT_TRUE(ZktWordsMatch(words, e.reason())) << e.reason() << " | " << words.zkt;
    }
    return;
  }
  // There is no try block here: a picture that should only warn fails the test if loading it
  // throws.
  SourcePicture picture = LoadSource(path);
  picture.Pixels();  // a JPEG's decode warns as it goes
  const std::vector<PictureReason> warnings = picture.Warnings();
  // Exactly one warning is expected, so a second, unplanned one fails the case too. It is fatal
  // because the first element is read next.
  ASSERT_EQ(warnings.size(), 1u) << picture.Warning();
  EXPECT_EQ(warnings[0].fault, c.fault) << warnings[0].text;
  EXPECT_TRUE(ZktWordsMatch(words, warnings[0].text)) << warnings[0].text << " | " << words.zkt;
}

// Several rows share a fault, such as the three for Damaged, because they reach it from different
// inputs. The names become test names, so they must be unique and hold letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, PictureFaults,
    testing::Values(
        PictureCase{"Missing", [](const test::Scratch& s) { return s.Path("gone.jpg"); },
                    PictureFault::Missing},
        PictureCase{"MissingFolder", [](const test::Scratch& s) { return s.Path("gone/a.jpg"); },
                    PictureFault::Missing},
        PictureCase{"LinkLoop",
                    [](const test::Scratch& s) {
                      // The link points at itself by a relative name. Following it ends in an
                      // error other than "not found", which is why this is Unreadable and not
                      // Missing.
                      std::filesystem::create_symlink("loop.jpg", s.Path("loop.jpg"));
                      return s.Path("loop.jpg");
                    },
                    PictureFault::Unreadable},
        PictureCase{"Folder",
                    [](const test::Scratch& s) {
                      // The extension promises a JPEG, so the case shows that being a folder
                      // counts for more than the name.
                      std::filesystem::create_directory(s.Path("photos.jpg"));
                      return s.Path("photos.jpg");
                    },
                    PictureFault::Folder},
        PictureCase{"Fifo", Written(test::FifoNamedJpg), PictureFault::NotAFile},
        PictureCase{"EmptyWithoutAFormat", Bytes("empty.dat", [] { return test::Bytes(); }),
                    PictureFault::Empty},
        PictureCase{"Text", Written(test::TextNamedJpg), PictureFault::NotAPicture},
        PictureCase{"OddBmpHeader", Bytes("odd.bmp", OddInfoHeader), PictureFault::NotTheFormat},
        PictureCase{"BadCrc", Written(test::PngBadCrc), PictureFault::Damaged},
        PictureCase{"ThousandsOfScans", Written(test::JpegThousandsOfScans), PictureFault::Damaged},
        PictureCase{"TruncatedBmp", Written(test::TruncatedBmp), PictureFault::Damaged},
        PictureCase{"Bmp64Bit", Written(test::Bmp64Bit), PictureFault::Unsupported},
        PictureCase{"JpegSampling", Written(test::JpegUnsupportedSampling),
                    PictureFault::Unsupported},
        PictureCase{"JpegTooWide", Written(test::JpegTooWide), PictureFault::TooLarge},
        PictureCase{"BmpTooLarge",
                    Bytes("big.bmp", [] { return test::BmpHeadersOnly(16384, 16385); }),
                    PictureFault::TooLarge},
        PictureCase{"BmpOverBudget", Written(test::BmpHugeSizeTinyData),
                    PictureFault::TooLargeForFile},
        PictureCase{"JpegOverBudget", Written(test::JpegHugeSizeTinyData),
                    PictureFault::TooLargeForFile},
        PictureCase{"JpegCutShort",
                    Bytes("cut.jpg",
                          [] {
                            test::Bytes jpeg = test::GoodJpeg();
                            // Half the file keeps the start of the JPEG intact, so it still loads
                            // and the loss is a warning, not a refusal.
                            jpeg.resize(jpeg.size() / 2);
                            return jpeg;
                          }),
                    PictureFault::JpegCutShort},
        PictureCase{"GifCutShort", Bytes("cut.gif", GifWithoutItsEnd), PictureFault::GifCutShort},
        PictureCase{"BmpPalette", Written(test::BmpOneBitWith256Colours), PictureFault::Flawed},
        PictureCase{"PngExif", Written(test::PngExifBadCrc), PictureFault::Flawed},
        PictureCase{"NamedAsOther", Written(test::JpegNamedBmp), PictureFault::NamedAsOther}),
    [](const auto& info) { return std::string(info.param.name); });

// One input converted as the batch converts it, into `zkt` (and `preview`).
std::optional<ConversionReason> Converted(const std::string& input, const std::string& zkt,
                                          ConvertOptions options = {},
                                          const std::string& preview = "") {
  // An empty result means the conversion went through. Preview is an empty path unless a row gives
  // one.
  return ConvertFile(input, {zkt, preview}, options, std::nullopt, {}).error;
}

// The first refusal of a plan.
std::optional<ConversionReason> Refused(const OutputPlan& plan) {
  // Entries without a reason are passed over, so it does not matter which of two clashing inputs
  // was refused. A plan without refusals gives an empty result, which the test reports as a
  // failure.
  for (const std::optional<ConversionReason>& refusal : plan.refusals) {
    if (refusal) return refusal;
  }
  return std::nullopt;
}

// A case does the whole failing operation itself and returns the reason, since some faults arise
// while planning, some while making folders and some while converting.
struct ConversionCase {
  const char* name;
  std::function<std::optional<ConversionReason>(const test::Scratch&)> fail;
  ConversionFault fault;
  // Left null, the detail goes unchecked; it is a function because the expected path depends on
  // the scratch folder.
  std::string (*detail)(const test::Scratch&) = nullptr;  // the window's detail, where it names
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConversionFaults : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionFaults, TheReasonIsOfItsKindInZktsWordsForIt) {
  const ConversionCase& c = GetParam();
  const test::Scratch scratch;
  const std::optional<ConversionReason> reason = c.fail(scratch);
  // Fatal, since everything after it reads the reason; it also catches an operation that
  // succeeded.
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(reason->fault, c.fault) << reason->text;
  const FaultWords& words = RowOf(c.fault).words;
  EXPECT_TRUE(ZktWordsMatch(words, reason->text)) << reason->text << " | " << words.zkt;
  if (c.detail != nullptr) {
    // Run after the failing operation and with the same scratch folder, so both speak of the same
    // paths.
    EXPECT_EQ(reason->detail, c.detail(scratch));
  }
}

// Writes a sound picture and returns its path, so that in the rows using it the fault lies in the
// options or the output.
std::string Photo(const test::Scratch& s) { return s.Write("photo.jpg", test::GoodJpeg()); }

INSTANTIATE_TEST_SUITE_P(
    Paths, ConversionFaults,
    testing::Values(
        ConversionCase{"Empty",
                       [](const test::Scratch& s) {
                         // The empty file has a picture's extension here, whereas the empty file
                         // among the picture faults has none that names a format.
                         return Converted(s.Write("empty.jpg", {}), s.Path("empty.zkt"));
                       },
                       ConversionFault::EmptyPicture},
        ConversionCase{"TooSmall",
                       [](const test::Scratch& s) {
                         return Converted(
                             s.Write("small.bmp",
                                     test::MakeBmp(test::BmpKind::Bits24, false).bytes),
                             s.Path("small.zkt"));
                       },
                       ConversionFault::TooSmall},
        ConversionCase{"CropOutside",
                       [](const test::Scratch& s) {
                         ConvertOptions options;
                         // The picture is sound and the output is free, which leaves the crop as
                         // the one thing to refuse.
                         options.framing.crop = Crop{100, 0, 128};
                         return Converted(Photo(s), s.Path("photo.zkt"), options);
                       },
                       ConversionFault::CropOutside},
        ConversionCase{"OutputExists",
                       [](const test::Scratch& s) {
                         // One byte is enough: the name is taken, and force is left off, so the
                         // contents do not matter.
                         s.Write("photo.zkt", {1});
                         return Converted(Photo(s), s.Path("photo.zkt"));
                       },
                       ConversionFault::OutputExists},
        ConversionCase{"OutputIsInput",
                       [](const test::Scratch& s) {
                         // The output given is the input's own path. Planning alone refuses it, so
                         // nothing is converted.
                         return Refused(PlanOutputs({Photo(s)}, s.Path("photo.jpg"), false));
                       },
                       ConversionFault::OutputIsInput},
        ConversionCase{"SameOutput",
                       [](const test::Scratch& s) {
                         std::filesystem::create_directory(s.Path("a"));
                         std::filesystem::create_directory(s.Path("b"));
                         const std::string a = s.Write("a/photo.jpg", test::GoodJpeg());
                         const std::string b = s.Write("b/photo.jpg", test::GoodJpeg());
                         // Two inputs with the same file name from different folders would both
                         // become out/photo.zkt. The trailing slash marks the output as a folder,
                         // as it does not exist to be looked at.
                         return Refused(PlanOutputs({a, b}, s.Path("out") + "/", false));
                       },
                       ConversionFault::SameOutput},
        ConversionCase{"NoPreviewBeside",
                       [](const test::Scratch& s) {
                         // A device is a possible output but has no place beside it for a preview;
                         // the other plans made here pass false as the last argument.
                         return Refused(PlanOutputs({Photo(s)}, "/dev/null", true));
                       },
                       ConversionFault::NoPreviewBeside},
        ConversionCase{"NotAnEarlierOutput",
                       [](const test::Scratch& s) {
                         // JPEG bytes stand where the preview is to go, so the file is none that
                         // zkt made. Force is on below to show that it does not extend to such a
                         // file.
                         s.Write("photo.png", test::GoodJpeg());
                         ConvertOptions options;
                         options.force = true;
                         return Converted(Photo(s), s.Path("photo.zkt"), options,
                                          s.Path("photo.png"));
                       },
                       ConversionFault::NotAnEarlierOutput},
        // The folder named is the first that is not there, the one to make.
        ConversionCase{"NoFolder",
                       [](const test::Scratch& s) {
                         return Converted(Photo(s), s.Path("gone/deeper/photo.zkt"));
                       },
                       ConversionFault::NoFolder,
                       [](const test::Scratch& s) { return s.Path("gone"); }},
        ConversionCase{"FolderInTheWay",
                       [](const test::Scratch& s) {
                         std::filesystem::create_directory(s.Path("photo.zkt"));
                         ConvertOptions options;
                         // With force on, an existing name alone is no reason to refuse, so the
                         // answer has to be about the folder.
                         options.force = true;
                         return Converted(Photo(s), s.Path("photo.zkt"), options);
                       },
                       ConversionFault::FolderInTheWay},
        ConversionCase{"FileInTheWayOfAFolder",
                       [](const test::Scratch& s) {
                         OutputPlan plan;
                         // The plan is filled in by hand, so that making the folders is tried
                         // without PlanOutputs having a say first.
                         plan.folders = {s.Path("photo.jpg/zkt")};
                         // Must come before CreateOutputFolders: the file has to be there for the
                         // folder below it to be impossible.
                         Photo(s);
                         return CreateOutputFolders(plan);
                       },
                       ConversionFault::FileInTheWay,
                       [](const test::Scratch& s) { return s.Path("photo.jpg"); }},
        ConversionCase{"FileInTheWayOfAWrite",
                       [](const test::Scratch& s) {
                         // The same obstacle met while writing, with no folders made beforehand;
                         // the detail again names the file, not the folder that was wanted.
                         return Converted(Photo(s), s.Path("photo.jpg/photo.zkt"));
                       },
                       ConversionFault::FileInTheWay,
                       [](const test::Scratch& s) { return s.Path("photo.jpg"); }},
        ConversionCase{"PictureFault",
                       [](const test::Scratch& s) {
                         // Two letters under a picture's name fail while loading, and the batch
                         // passes that on as a fault of kind Picture.
                         return Converted(s.Write("notes.jpg", {'n', 'o'}), s.Path("notes.zkt"));
                       },
                       ConversionFault::Picture}),
    [](const auto& info) { return std::string(info.param.name); });

// A .zkt file read (to open it, or to keep its text) fails in the words of its row: the file's
// faults as a picture file's, its contents' as the outputs'.
TEST(ConversionFaults, ADataFilesReasonsAreInTheirRowsWords) {
  const test::Scratch scratch;
  try {
    ReadZektrel(scratch.Path("gone.zkt"));
    // Reached only if no exception came; one of another type would leave the test and fail it as
    // well.
    ADD_FAILURE() << "read";
  } catch (const ZektrelOpenError& e) {
    // The exception holds the pieces, and OpenFailure turns them into the same kind of reason a
    // picture file gets.
    const PictureReason reason = OpenFailure(e.what(), e.systemError(), e.folder());
    EXPECT_EQ(reason.fault, PictureFault::Missing);
    EXPECT_TRUE(ZktWordsMatch(RowOf(PictureFault::Missing).words, reason.text)) << reason.text;
  }
  std::filesystem::create_directory(scratch.Path("folder.zkt"));
  try {
    ReadZektrel(scratch.Path("folder.zkt"));
    ADD_FAILURE() << "read";
  } catch (const ZektrelOpenError& e) {
    EXPECT_EQ(OpenFailure(e.what(), e.systemError(), e.folder()).fault, PictureFault::Folder);
  }
  const test::BadFile header = test::ZektrelBadHeader();
  try {
    ReadZektrel(scratch.Write(header.name, header.bytes));
    // A bad header is another exception type than a file that cannot be opened, and its words come
    // from the conversion rows.
    ADD_FAILURE() << "read";
  } catch (const ZektrelFormatError& e) {
    EXPECT_TRUE(ZktWordsMatch(RowOf(ConversionFault::NotAZkt).words, e.reason())) << e.reason();
  }
  const test::BadFile cut = test::ZektrelCutInPixels();
  // A file cut within its pixels is still read without an exception; the damage is asked for
  // afterwards and comes as a plain text.
  const std::optional<std::string> damage =
      ZektrelDamage(ReadZektrel(scratch.Write(cut.name, cut.bytes)));
  ASSERT_TRUE(damage.has_value());
  EXPECT_TRUE(ZktWordsMatch(RowOf(ConversionFault::ZktCutShort).words, *damage)) << *damage;
}

// A decode that fails part way through a streamed conversion keeps the kind of its fault.
TEST(ConversionFaults, ADecodeThatFailsPartWayKeepsItsKind) {
  const test::Scratch scratch;
  // The conversion has to get past loading and fail later, so that the fault is carried out of a
  // decode already under way.
  const test::BadFile file = test::JpegCorruptHuffmanTableLater();
  const std::optional<ConversionReason> reason =
      Converted(scratch.Write(file.name, file.bytes), scratch.Path("out.zkt"));
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(reason->fault, ConversionFault::Picture) << reason->text;
  // The outer fault says merely that the picture was at fault; the exact kind travels inside the
  // reason. The text is the picture's own, so it is matched against the picture row and not the
  // conversion row.
  EXPECT_EQ(reason->picture.fault, PictureFault::Damaged) << reason->text;
  EXPECT_TRUE(ZktWordsMatch(RowOf(PictureFault::Damaged).words, reason->text)) << reason->text;
}

}  // namespace
}  // namespace zektrel
