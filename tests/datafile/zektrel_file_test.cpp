/*
 * Saves and loads image files on a real file system, each test in its own temporary folder. One
 * test compares both directions with a stored file, others check which error type a bad path or
 * bad content raises, and the rest check permissions and what a failed save leaves behind. Listing
 * the folder before and after, or against the expected names, exposes stray files. Some tests
 * change the umask or the file size limit, which belong to the whole process, and put them back
 * afterwards.
 */
#include "datafile/zektrel_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "datafile/zektrel_format.h"
#include "tests/support/temp_folder.h"

namespace zektrel {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

// Every level at every place of a byte, different from byte to byte and row to row.
LevelImage DiagonalLevels() {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    // The four levels are 0, 85, 170 and 255. Row 0 starts with levels 0, 1, 2, 3 and its next
    // byte with 1, 2, 3, 0, because x / 4 shifts the pattern by one per byte, so swapped pixels,
    // neighbouring bytes or rows would show.
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, 85 * ((x + x / 4 + y) % 4));
  }
  return image;
}

// These are code page 932 bytes, and the writer and reader pass them through without conversion.
const std::string kGoldenText = "P/ECE \xC3\xB7\xBD\xC4\r\n\x95\x5C\x8E\xA6";  // P/ECE ﾃｷｽﾄ 表示

class ZektrelFile : public testing::Test {
 protected:
  // Everything below the folder, to show that a failed save left nothing behind.
  std::set<std::string> Tree() const {
    // Directory iteration has no fixed order; a set makes two listings comparable.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      names.insert(fs::relative(entry.path(), folder_).string());
    }
    return names;
  }

  test::TempFolder temp_;
  // Must be declared after temp_, because members are initialised in that order and this one calls
  // temp_.Root().
  fs::path folder_ = temp_.Root();
};

TEST_F(ZektrelFile, WriterAndReaderMatchTheGoldenFile) {
  const fs::path golden = fs::path(ZEKTREL_DATAFILE_FIXTURES) / "diagonal_levels_with_text.zkt";
  const fs::path saved = folder_ / "saved.zkt";
  WriteZektrel(saved.string(), DiagonalLevels(), kGoldenText);
  EXPECT_EQ(ReadBytes(saved), ReadBytes(golden));

  // Reads the stored file and not the one just saved, so a mistake shared by writer and reader
  // cannot cancel itself out.
  const ZektrelContents read = ReadZektrel(golden.string());
  EXPECT_EQ(read.image, DiagonalLevels());
  EXPECT_TRUE(read.textPresent);
  EXPECT_EQ(read.text, kGoldenText);
}

TEST_F(ZektrelFile, ReadErrorsTellOpenFromFormat) {
  fs::create_directory(folder_ / "folder");
  WriteBytes(folder_ / "one-byte.zkt", "\x20");
  // 0x21 declares 33 bytes a row, one more than the format allows; 0x58 is the usual 88 rows.
  WriteBytes(folder_ / "wide.zkt", "\x21\x58");
  EXPECT_THROW(ReadZektrel((folder_ / "missing.zkt").string()), ZektrelOpenError);
  // POSIX lets a folder be opened for reading and fails only at the read, yet this has to count as
  // an open error.
  EXPECT_THROW(ReadZektrel((folder_ / "folder").string()), ZektrelOpenError);
  EXPECT_THROW(ReadZektrel((folder_ / "one-byte.zkt").string()), ZektrelFormatError);
  try {
    ReadZektrel((folder_ / "wide.zkt").string());
    FAIL() << "accepted a header of 33 bytes a row";
  } catch (const ZektrelFormatError& error) {
    EXPECT_NE(std::string(error.what()).find("wide.zkt"), std::string::npos) << error.what();
  }
}

TEST_F(ZektrelFile, AHugeFileIsReadOnlyAsFarAsTheFormatGoes) {
  const fs::path path = folder_ / "huge.zkt";
  // The encoder stops at 1,276 bytes of text, so the longer tail is added by hand. The reader goes
  // on to 4,095 bytes, which are 1,276 times 'a' and 2,819 times 'b', and ends before the zeros
  // that the resize adds.
  WriteBytes(path, EncodeZektrel(LevelImage(), std::string(1276, 'a')) + std::string(5000, 'b'));
  std::error_code error;
  fs::resize_file(path, std::uintmax_t{4} << 30, error);  // sparse: no disk is used
  if (error) GTEST_SKIP() << "no 4 GiB file here: " << error.message();

  const ZektrelContents read = ReadZektrel(path.string());
  EXPECT_EQ(read.text, std::string(1276, 'a') + std::string(4095 - 1276, 'b'));
}

TEST_F(ZektrelFile, SavingReplacesAFileAndKeepsItsPermissions) {
  const fs::path path = folder_ / "cat.zkt";
  // Longer than the 2,818 bytes saved below, so leftovers of the old content would show in the
  // comparison.
  WriteBytes(path, std::string(5000, 'x'));
  // Mode 0604 differs from the 0644 that a new file gets under the common umask 022, so a
  // replacement that forgot the old mode would be noticed.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  WriteZektrel(path.string(), DiagonalLevels(), std::nullopt);
  EXPECT_EQ(ReadBytes(path), EncodeZektrel(DiagonalLevels(), std::nullopt));
  EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(Tree(), std::set<std::string>{"cat.zkt"});
}

TEST_F(ZektrelFile, ANewFileGetsTheUsualPermissions) {
  // A new file asks for 0666, and 0666 without the bits of 027 is 0640, the mode expected below.
  const mode_t previous = umask(027);
  WriteZektrel((folder_ / "new.zkt").string(), LevelImage(), std::nullopt);
  umask(previous);
  EXPECT_EQ(Mode(folder_ / "new.zkt"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct FailingSave {
  const char* name;
  // Prepares the folder and returns the path to save to; empty when the case cannot be made.
  std::string (*prepare)(const fs::path& folder);
};

void PrintTo(const FailingSave& c, std::ostream* os) { *os << c.name; }

// ZektrelFile already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SaveFailure : public ZektrelFile, public testing::WithParamInterface<FailingSave> {};

TEST_P(SaveFailure, LeavesEverythingAsItWas) {
  const std::string path = GetParam().prepare(folder_);
  if (path.empty()) GTEST_SKIP() << "cannot be made as this user";
  // Taken after prepare(), so the files and folders it made belong to the state that must survive.
  const std::set<std::string> before = Tree();
  const bool existed = fs::exists(path);

  EXPECT_THROW(WriteZektrel(path, DiagonalLevels(), "text"), ZektrelWriteError);
  EXPECT_EQ(Tree(), before);
  // Tree() sees only the temporary folder; this also covers the path under /proc.
  EXPECT_EQ(fs::exists(path), existed);
}

INSTANTIATE_TEST_SUITE_P(
    Zektrel, SaveFailure,
    testing::Values(FailingSave{"ParentIsAFile",
                                [](const fs::path& folder) {
                                  WriteBytes(folder / "file", "x");
                                  return (folder / "file" / "cat.zkt").string();
                                }},
                    FailingSave{"MissingFolder",
                                [](const fs::path& folder) {
                                  return (folder / "missing" / "cat.zkt").string();
                                }},
                    FailingSave{"PathIsAFolder",
                                [](const fs::path& folder) {
                                  // The inner folder keeps cat.zkt from being empty, so a plain
                                  // remove() could not clear it out of the way.
                                  fs::create_directories(folder / "cat.zkt" / "inside");
                                  return (folder / "cat.zkt").string();
                                }},
                    FailingSave{
                        "FolderOfTheKernel",
                        [](const fs::path&) { return std::string("/proc/zektrel-test.zkt"); }},
                    FailingSave{"ReadOnlyFolder",
                                [](const fs::path& folder) {
                                  // The owner of every file can write anywhere, so no folder is
                                  // read-only to root.
                                  if (geteuid() == 0) return std::string();
                                  fs::create_directory(folder / "read-only");
                                  // Read and execute stay set so that Tree() can still list the
                                  // folder; without write permission no file can be created in it.
                                  fs::permissions(folder / "read-only",
                                                  fs::perms::owner_read | fs::perms::owner_exec);
                                  return (folder / "read-only" / "cat.zkt").string();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Lowers the largest file this process may write, so that a write fails half-way as on a full
// disk; even root is bound by it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
    // Only the soft limit drops. The hard limit stays, since a process without privileges could
    // not raise it again in the destructor.
    const rlimit limit{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousSignal_;
};

TEST_F(ZektrelFile, AnExistingFileSurvivesASaveThatFailsHalfWay) {
  const fs::path path = folder_ / "cat.zkt";
  const std::string old = EncodeZektrel(LevelImage(), "old text");
  WriteBytes(path, old);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  {
    // The new file would take 2 + 2,816 + 8 = 2,826 bytes, so writing fails after 1,000. The
    // enclosing block lifts the limit before the checks that follow.
    const FileSizeLimit limit(1000);
    EXPECT_THROW(WriteZektrel(path.string(), DiagonalLevels(), "new text"), ZektrelWriteError);
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Tree(), std::set<std::string>{"cat.zkt"});
}

}  // namespace
}  // namespace zektrel
