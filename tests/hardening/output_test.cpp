// Every way a write can meet a file the user owns, through the real zkt: each row compares every
// file of its folder (bytes, kind, owner and mode) before and after the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "datafile/replace_file.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "tests/cli/run_zkt.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/own_file_system.h"
#include "tests/hardening/scratch.h"

// Drives the zkt binary as a separate process against scratch folders and checks what it leaves on
// disk. The table-driven test builds each row's folder, takes a snapshot, runs zkt, and compares a
// second snapshot with the first one plus the row's listed changes. Expected contents come from
// reference files that zkt made from the same picture, so output has to be byte for byte
// repeatable. The tests after the table cover what one finished run cannot show: signals in
// mid-batch, temporary files of dead writers, a kill while standard input is still arriving, and
// two runs racing for one name.
extern char** environ;

namespace zektrel {
namespace {

namespace fs = std::filesystem;

// What is at a name: its kind, and for a file its bytes, owner and mode.
struct Entry {
  std::string kind;  // "file", "folder", "link to TARGET", "character device", "fifo"
  std::string bytes;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  bool operator==(const Entry&) const = default;
};

using test::ReadBytes;

// Maps each path, relative to the folder, to what lies there, so that two snapshots can be
// compared with ==. Names that appear or vanish then count as differences, just as changed bytes
// do.
std::map<std::string, Entry> Snapshot(const std::string& folder) {
  std::map<std::string, Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    // lstat looks at a link itself, not at its target, so a link that was replaced by a regular
    // file shows up as a change of kind.
    lstat(item.path().c_str(), &status);
    Entry entry{"", "", status.st_uid, status.st_gid, status.st_mode & 07777};
    if (S_ISLNK(status.st_mode)) {
      // A link is compared by its target text alone; owner and mode are set to zero. If the file
      // behind it changes, that shows under the file's own name when it lies in the folder.
      entry = Entry{"link to " + fs::read_symlink(item.path()).string(), "", 0, 0, 0};
    } else if (S_ISDIR(status.st_mode)) {
      entry.kind = "folder";
    } else if (S_ISCHR(status.st_mode)) {
      entry.kind = "character device";
    } else if (S_ISFIFO(status.st_mode)) {
      entry.kind = "fifo";
    } else {
      entry.kind = "file";
      // Contents are read for this last kind only. Opening a FIFO here would block until a writer
      // came, and a device has no contents to compare.
      entry.bytes = ReadBytes(item.path().string());
    }
    entries[item.path().lexically_relative(folder).string()] = entry;
  }
  return entries;
}

// Replaces every "@" with the folder.
std::string At(const std::string& text, const std::string& folder) {
  std::string result;
  for (const char c : text) c == '@' ? result += folder : result += c;
  return result;
}

// The files a row writes, made once by zkt itself from the same picture.
struct Reference {
  std::string zkt;       // the picture converted with the defaults
  std::string png;       // its preview (and export) at scale 1
  std::string withText;  // the .zkt file with the text "memo"
};

// What a row's prepare function works with: it writes into the test's scratch folder and can copy
// the reference files. It holds references only, so the scratch folder and the reference must
// outlive it.
class Folder {
 public:
  Folder(const test::Scratch& scratch, const Reference& reference)
      : scratch_(scratch), reference_(reference) {}
  void Picture(const std::string& name) const {
    fs::create_directories(fs::path(scratch_.Path(name)).parent_path());
    scratch_.Write(name, test::GoodJpeg());
  }
  void File(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(scratch_.Path(name)).parent_path());
    scratch_.Write(name, {bytes.begin(), bytes.end()});
  }
  void Link(const std::string& name, const std::string& target) const {
    fs::create_symlink(target, scratch_.Path(name));
  }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  const Reference& reference() const { return reference_; }

 private:
  const test::Scratch& scratch_;
  const Reference& reference_;
};

// Rights a row cannot do without; the test body skips the row before preparing anything when they
// are lacking.
enum class Needs { Nothing, Root, Mount };
enum class Becomes { Zkt, Png, WithText, Gone };

// One row of the table: how to fill the folder, the command line, and the exact exit status, error
// text and file changes expected. An empty after map means that the folder must end up exactly as
// it was prepared.
struct WriteCase {
  const char* name;
  Needs needs;
  std::function<void(const Folder&)> prepare;
  std::vector<std::string> args;  // "@" is the folder
  int status;
  std::string err;                       // "@" is the folder
  std::map<std::string, Becomes> after;  // every name that changes; all others stay as they were
  const char* fifo = nullptr;            // a FIFO zkt writes into, read while it runs
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Neither a .zkt file nor a PNG. Under -f a .zkt output with these bytes is replaced, while a
// preview or export must refuse to replace them.
const char kOld[] = "old contents";

void OldFile(const Folder& f, const std::string& name) { f.File(name, kOld); }

// A disk with room for one page more: enough for a .zkt file, not for a large preview.
std::optional<test::OwnFileSystem> fullDisk;
// The order matters: the mount comes before the files, or it would hide them, and Fill comes after
// them, or they would not fit. Cutting 4096 bytes off the filler then frees the one page. The file
// system lives in a global because it has to stay mounted after this function returns, until the
// test body resets it.
void NearlyFullDisk(const Folder& f) {
  fs::create_directory(f.Path("disk"));
  fullDisk.emplace(f.Path("disk"), 64 * 1024);
  OldFile(f, "disk/a.zkt");
  f.File("disk/a.png", f.reference().png);  // an earlier preview, which -f may replace
  f.File("disk/h.zkt", f.reference().zkt);
  fullDisk->Fill();
  fs::resize_file(f.Path("disk/filler"), fs::file_size(f.Path("disk/filler")) - 4096);
}

const WriteCase kCases[] = {
    {"OutputIsTheInput",
     Needs::Nothing,
     [](const Folder& f) { f.Picture("a.jpg"); },
     {"convert", "-f", "-o", "@/a.jpg", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: output is an input: @/a.jpg\n",
     {}},
    {"PreviewIsTheInput",
     Needs::Nothing,
     [](const Folder& f) { f.File("y.png", f.reference().png); },
     {"convert", "--preview", "-f", "@/y.png"},
     1,
     "zkt: @/y.png: output is an input: @/y.png\n",
     {}},
    {"OutputIsAnotherInput",
     Needs::Nothing,
     [](const Folder& f) {
       // The preview of a.jpg would be a.png, the other input, and both inputs would make a.zkt.
       // The second input is spelled with "/./", so a comparison of the plain path texts would
       // miss both clashes.
       f.Picture("a.jpg");
       f.File("a.png", f.reference().png);
     },
     {"convert", "-f", "--preview", "@/a.jpg", "@/./a.png"},
     1,
     "zkt: @/a.jpg: output is an input: @/a.png\n"
     "zkt: @/./a.png: same output as @/a.jpg: @/./a.zkt\n",
     {}},
    {"TwoInputsOneName",
     Needs::Nothing,
     [](const Folder& f) {
       // Both inputs have the stem "a", so both lead to out/a.zkt. Each one is refused, and since
       // no change is listed, not even the folder out may be created.
       f.Picture("a.jpg");
       f.Picture("sub/a.jpg");
     },
     {"convert", "-o", "@/out", "@/a.jpg", "@/sub/a.jpg"},
     1,
     "zkt: @/a.jpg: same output as @/sub/a.jpg: @/out/a.zkt\n"
     "zkt: @/sub/a.jpg: same output as @/a.jpg: @/out/a.zkt\n",
     {}},
    {"ZktAndPreviewOnOnePath",
     Needs::Nothing,
     [](const Folder& f) {
       // With -o naming out.png, the .zkt file and its preview land on the same path. The old file
       // there must survive although -f is given.
       f.Picture("a.jpg");
       OldFile(f, "out.png");
     },
     {"convert", "--preview", "-f", "-o", "@/out.png", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: the preview would be the .zkt file: @/out.png\n",
     {}},
    {"SameInputTwice",
     Needs::Nothing,
     [](const Folder& f) { f.Picture("a.jpg"); },
     {"convert", "@/a.jpg", "@/./a.jpg"},
     0,
     "",
     {{"a.zkt", Becomes::Zkt}}},
    {"SidecarNeverBlocksThePicture",
     Needs::Nothing,
     [](const Folder& f) {
       // The three bytes of "raw" are the 0x72 0x61 0x77 of the expected message. Both inputs lead
       // to IMG_0001.zkt, yet the unreadable one must not claim the name: the other is still
       // converted, while the exit status is 1.
       f.File("IMG_0001.CR2", "raw");
       f.Picture("IMG_0001.JPG");
     },
     {"convert", "@/IMG_0001.CR2", "@/IMG_0001.JPG"},
     1,
     "zkt: @/IMG_0001.CR2: not a picture (starts with 0x72 0x61 0x77)\n",
     {{"IMG_0001.zkt", Becomes::Zkt}}},
    {"ZktExists",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "a.zkt");
     },
     {"convert", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: output exists: @/a.zkt\n",
     {}},
    {"ZktExistsForced",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "a.zkt");
       // 0604 is not what a new file would get under umask 022 (0644), so a replacement that lost
       // the old mode would be noticed.
       chmod(f.Path("a.zkt").c_str(), 0604);
     },
     {"convert", "-f", "@/a.jpg"},
     0,
     "",
     {{"a.zkt", Becomes::Zkt}}},
    {"PreviewExists",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "a.png");
     },
     {"convert", "--preview", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: output exists: @/a.png\n",
     {}},
    {"PreviewExistsForced",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "a.zkt");
       f.File("a.png", f.reference().png);
     },
     {"convert", "--preview", "-f", "@/a.jpg"},
     0,
     "",
     {{"a.zkt", Becomes::Zkt}, {"a.png", Becomes::Png}}},
    // -f replaces an earlier preview, never a picture of the user's that has the same name: in a
    // batch, only the inputs whose previews would replace such a picture fail.
    {"PreviewOverAnotherPictureForced",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       f.Picture("b.jpg");
       OldFile(f, "a.png");
     },
     {"convert", "--preview", "-f", "@/a.jpg", "@/b.jpg"},
     1,
     "zkt: @/a.jpg: not a PNG zkt wrote, which is all -f replaces: @/a.png (name the previews "
     "elsewhere with --preview-dir DIR)\n",
     {{"b.zkt", Becomes::Zkt}, {"b.png", Becomes::Png}}},
    {"PreviewIntoItsFolderForced",
     Needs::Nothing,
     [](const Folder& f) {
       // The a.png beside the picture is not one zkt wrote, but the preview goes to another
       // folder, so it neither blocks the run nor changes.
       f.Picture("a.jpg");
       OldFile(f, "a.png");
     },
     {"convert", "-f", "--preview-dir", "@/previews", "@/a.jpg"},
     0,
     "",
     {{"a.zkt", Becomes::Zkt}, {"previews/a.png", Becomes::Png}}},
    {"ExportOverThePicture",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("holiday.png");
       f.File("holiday.zkt", f.reference().zkt);
     },
     {"export", "@/holiday.zkt"},
     1,
     "zkt: @/holiday.zkt: output exists: @/holiday.png\n",
     {}},
    {"ExportForced",
     Needs::Nothing,
     [](const Folder& f) {
       f.File("h.png", f.reference().png);
       // The .zkt file with text is expected to give the same PNG as the one without, so the text
       // must leave no mark on the export.
       f.File("h.zkt", f.reference().withText);
     },
     {"export", "-f", "@/h.zkt"},
     0,
     "",
     {{"h.png", Becomes::Png}}},
    {"ExportForcedOverThePicture",
     Needs::Nothing,
     [](const Folder& f) {
       // Picture writes JPEG bytes whatever the extension, so holiday.png cannot pass for a PNG
       // that zkt wrote, and -f must not replace it.
       f.Picture("holiday.png");
       f.File("holiday.zkt", f.reference().zkt);
     },
     {"export", "-f", "@/holiday.zkt"},
     1,
     "zkt: @/holiday.zkt: not a PNG zkt wrote, which is all -f replaces: @/holiday.png (name the "
     "PNG with -o)\n",
     {}},
    {"ExportOverItself",
     Needs::Nothing,
     [](const Folder& f) { f.File("self.zkt", f.reference().zkt); },
     {"export", "-f", "@/self.zkt", "-o", "@/self.zkt"},
     1,
     "zkt: @/self.zkt: output is an input: @/self.zkt\n",
     {}},
    {"LinkWithoutForce",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "real.zkt");
       f.Link("link.zkt", "real.zkt");
     },
     {"convert", "-o", "@/link.zkt", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: output exists: @/link.zkt\n",
     {}},
    {"LinkTargetReplaced",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       OldFile(f, "real/real.zkt");
       // The target is relative, so it is resolved from the link's own folder. Only real/real.zkt
       // is listed as changing: link.zkt must still be a link with the same target, not a regular
       // file put in its place.
       f.Link("link.zkt", "real/real.zkt");
     },
     {"convert", "-f", "-o", "@/link.zkt", "@/a.jpg"},
     0,
     "",
     {{"real/real.zkt", Becomes::Zkt}}},
    {"DanglingLinkIsAnExistingOutput",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       // new.zkt does not exist, so a check that follows the link would find nothing there. The
       // link itself has to count as the existing output, and new.zkt must not be created through
       // it.
       f.Link("link.zkt", "new.zkt");
     },
     {"convert", "-o", "@/link.zkt", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: output exists: @/link.zkt\n",
     {}},
    {"CharacterDevice",
     Needs::Root,
     [](const Folder& f) {
       f.Picture("a.jpg");
       // Creating a device node takes root, hence Needs::Root. Device 1, 3 is Linux's null device:
       // zkt has to write into it without -f and leave the node in place, not report an existing
       // output or swap in a regular file.
       mknod(f.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3));
     },
     {"convert", "-o", "@/null", "@/a.jpg"},
     0,
     "",
     {}},
    {"CharacterDeviceForcedExport",
     Needs::Root,
     [](const Folder& f) {
       f.File("h.zkt", f.reference().zkt);
       // Even with -f the node must stay a character device; replacing it by way of a rename would
       // show as a change of kind.
       mknod(f.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3));
     },
     {"export", "-f", "@/h.zkt", "-o", "@/null"},
     0,
     "",
     {}},
    {"Fifo",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       mkfifo(f.Path("pipe").c_str(), 0644);
     },
     {"convert", "-o", "@/pipe", "@/a.jpg"},
     0,
     "",
     {},
     "pipe"},
    {"FullDiskPreviewFails",
     Needs::Mount,
     [](const Folder& f) {
       f.Picture("a.jpg");
       // The preview at scale 32 does not fit into the free page, though the .zkt file would. No
       // change is listed, so the old disk/a.zkt must survive too: the pair is written together or
       // not at all. The existing a.png is one zkt wrote, so the failure comes from the lack of
       // space and not from a refusal to replace it.
       NearlyFullDisk(f);
     },
     {"convert", "-f", "--preview", "--scale", "32", "-o", "@/disk/a.zkt", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: cannot write the output: @/disk/a.png (No space left on device)\n",
     {}},
    {"FullDiskExport",
     Needs::Mount,
     NearlyFullDisk,
     {"export", "--scale", "32", "-o", "@/disk/a.png", "-f", "@/disk/h.zkt"},
     1,
     "zkt: @/disk/h.zkt: cannot write the output: @/disk/a.png (No space left on device)\n",
     {}},
    {"PreviewFailsSoNoZkt",
     Needs::Nothing,
     [](const Folder& f) {
       f.Picture("a.jpg");
       // A folder occupies the preview's name, so the preview cannot be written. dir/x.zkt must
       // not appear either, although nothing stands in its own way.
       fs::create_directories(f.Path("dir/x.png"));
     },
     {"convert", "--preview", "-o", "@/dir/x.zkt", "@/a.jpg"},
     1,
     "zkt: @/a.jpg: cannot write the output: @/dir/x.png (Is a directory)\n",
     {}},
    {"LongName",
     Needs::Nothing,
     [](const Folder& f) { f.Picture(std::string(236, 'p') + ".jpg"); },
     {"convert", "@/" + std::string(236, 'p') + ".jpg"},
     0,
     "",
     {{std::string(236, 'p') + ".zkt", Becomes::Zkt}}},
    {"OneInputIntoANewFolder",
     Needs::Nothing,
     [](const Folder& f) { f.Picture("a.jpg"); },
     {"convert", "-o", "@/cards", "@/a.jpg"},
     0,
     "",
     {{"cards/a.zkt", Becomes::Zkt}}},
    {"TextSetKeepsOwnerAndMode",
     Needs::Root,
     [](const Folder& f) {
       f.File("f.zkt", f.reference().zkt);
       // The expected file was made by convert -t from "memo" without a newline. The row passes
       // only if the final newline here makes no difference and both commands produce the same
       // bytes.
       f.File("note.txt", "memo\n");
       // An owner other than the root user running the test, so that a new file put in place
       // without restoring the owner would be noticed.
       chown(f.Path("f.zkt").c_str(), 1234, 1234);
       chmod(f.Path("f.zkt").c_str(), 0640);
     },
     {"text", "@/f.zkt", "--set", "@/note.txt"},
     0,
     "",
     {{"f.zkt", Becomes::WithText}}},
};

// Made in a folder of its own, so that it is no part of the row's folder.
Reference MakeReference() {
  const test::Scratch own;
  const std::string folder = own.Folder();
  own.Write("a.jpg", test::GoodJpeg());
  test::WriteBytes(own.Path("memo.txt"), "memo");
  // Two runs are needed: the first puts the text into memo.zkt, the second makes a.zkt without
  // text, and its preview. Neither passes a scale, so rows that expect these bytes must use the
  // defaults as well.
  const test::ZktRun withText = test::RunZktBinary(
      {"convert", "-t", folder + "/memo.txt", "-o", folder + "/memo.zkt", folder + "/a.jpg"});
  const test::ZktRun plain = test::RunZktBinary({"convert", "--preview", folder + "/a.jpg"});
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the function
  // without a value and so cannot stand in one that returns a Reference.
  EXPECT_EQ(withText.status + plain.status, 0) << withText.err << plain.err;
  Reference reference{ReadBytes(folder + "/a.zkt"), ReadBytes(folder + "/a.png"),
                      ReadBytes(folder + "/memo.zkt")};
  return reference;
}

class Writes : public testing::TestWithParam<WriteCase> {
 protected:
  // zkt inherits this umask, and the expected modes of new files (0644) and new folders (0755)
  // depend on it.
  void SetUp() override { umask(022); }

  test::Scratch scratch_;
};

TEST_P(Writes, LeaveEveryFileAsItWasOrWhole) {
  const WriteCase& c = GetParam();
  if (c.needs == Needs::Root && geteuid() != 0) GTEST_SKIP() << "needs root";
  if (c.needs == Needs::Mount && !test::OwnFileSystem::Available()) {
    GTEST_SKIP() << "no rights to mount a file system";
  }
  // Made by the first row that is not skipped and shared by the later ones in the same process. It
  // comes after SetUp, though its own files are never part of a snapshot.
  static const Reference reference_ = MakeReference();
  const std::string folder = scratch_.Folder();
  c.prepare(Folder(scratch_, reference_));
  const std::map<std::string, Entry> before = Snapshot(folder);

  std::future<std::string> fifo;
  if (c.fifo) {
    // Opening a FIFO waits for the other end, and RunZktBinary waits for zkt, so the reader has to
    // be on a thread of its own before zkt starts. Otherwise each side would wait for the other.
    fifo =
        std::async(std::launch::async, [path = scratch_.Path(c.fifo)] { return ReadBytes(path); });
  }
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(At(arg, folder));
  const test::ZktRun run = test::RunZktBinary(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, At(c.err, folder));
  if (c.fifo) {
    // get() returns once the reader has seen end of file, which comes when zkt closes its end of
    // the pipe.
    EXPECT_EQ(fifo.get(), reference_.zkt);
  }

  // Starting from the earlier snapshot makes "unchanged" the rule for each name the row does not
  // list.
  std::map<std::string, Entry> expected = before;
  for (const auto& [name, becomes] : c.after) {
    if (becomes == Becomes::Gone) {
      expected.erase(name);
      continue;
    }
    // A replaced file keeps its owner and mode; a new one is the process's, 0666 less the umask.
    Entry entry{"file", "", geteuid(), getegid(), 0644};
    // The whole old entry is taken over and only its bytes are replaced below. For ZktExistsForced
    // that means the new contents are expected with the old mode 0604, not 0644.
    if (const auto old = before.find(name); old != before.end()) entry = old->second;
    entry.bytes = becomes == Becomes::Zkt   ? reference_.zkt
                  : becomes == Becomes::Png ? reference_.png
                                            : reference_.withText;
    expected[name] = entry;
    // Adds the folders zkt had to create: "cards/a.zkt" gives "cards", whose parent is empty,
    // which ends the loop. try_emplace leaves folders alone that were there before the run.
    for (fs::path parent = fs::path(name).parent_path(); !parent.empty();
         parent = parent.parent_path()) {
      expected.try_emplace(parent.string(), Entry{"folder", "", geteuid(), getegid(), 0755});
    }
  }
  // Comparing the whole maps also catches names nobody expected, such as a temporary file left
  // behind.
  EXPECT_EQ(Snapshot(folder), expected);
  // The mount must go before the fixture removes its scratch folder, since a folder with a file
  // system mounted on it cannot be removed. The checks above are EXPECTs, so a failed one still
  // gets here.
  fullDisk.reset();
}

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Zkt, Writes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs zkt without waiting for it; its outputs go nowhere.
pid_t StartZkt(std::vector<std::string> args) {
  // The program's name goes in before any pointer is taken: inserting moves the strings, which
  // would leave earlier pointers dangling.
  args.insert(args.begin(), ZKT_BINARY);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, ZKT_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The caller must pass this to waitpid, both to learn how zkt ended and to release the process
  // entry.
  return pid;
}

TEST(Interrupt, LeavesWholeFilesAndNoTemporaryOnes) {
  const test::Scratch scratch;
  const test::Bytes jpeg = test::GoodJpeg();
  scratch.Write("ref.jpg", jpeg);
  // Uses the same scale as the batches below, so that their finished outputs can be compared with
  // these byte for byte.
  ASSERT_EQ(
      test::RunZktBinary({"convert", "--preview", "--scale", "8", scratch.Path("ref.jpg")}).status,
      0);
  const std::string zkt = ReadBytes(scratch.Path("ref.zkt"));
  const std::string png = ReadBytes(scratch.Path("ref.png"));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string folder = scratch.Path("batch" + std::to_string(signal));
    fs::create_directory(folder);
    std::vector<std::string> args{"convert", "-f", "-j", "2", "--preview", "--scale", "8"};
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
      std::string name = "p";  // appended: GCC 12 at -O3 warns wrongly about "p" + string
      name += std::to_string(i);
      // Write takes a name relative to the scratch folder, so only the last part of the batch
      // folder's path is passed, for example "batch2/p0.jpg" for SIGINT.
      scratch.Write(fs::path(folder).filename().string() + "/" + name + ".jpg", jpeg);
      args.push_back(folder + "/" + name + ".jpg");
      names.insert(names.end(), {name + ".jpg", name + ".png", name + ".zkt"});
      // Half the outputs are there already, so replacing ones are under way too.
      if (i % 2 == 0) {
        for (const char* extension : {".zkt", ".png"}) {
          std::ofstream(folder + "/" + name + extension) << kOld;
        }
      }
    }
    const pid_t pid = StartZkt(args);
    // Until the batch is under way: some output written, not all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // p1 has an odd number, so its .zkt file was not put there beforehand, and its appearance
    // shows that zkt has begun to write. The deadline keeps a zkt that writes nothing from hanging
    // the test.
    while (!fs::exists(folder + "/p1.zkt") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // zkt must die of the signal itself, not catch it and exit with a status, so that whoever
    // started it can tell it was interrupted. A batch that finished before the signal fails here
    // as well.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;

    std::vector<std::string> left = test::Names(folder);
    // binary_search needs the plain string order, which differs from the order of creation:
    // "p10.jpg" sorts before "p2.jpg".
    std::sort(names.begin(), names.end());
    // Only inputs and outputs, and no output that is not whole.
    for (const std::string& name : left) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name));
      const std::string bytes = ReadBytes(folder + "/" + name);
      if (name.ends_with(".zkt")) {
        EXPECT_TRUE(bytes == zkt || bytes == kOld);
      } else if (name.ends_with(".png")) {
        EXPECT_TRUE(bytes == png || bytes == kOld);
      }
    }
    EXPECT_LT(std::count_if(left.begin(), left.end(),
                            [&](const std::string& name) {
                              return name.ends_with(".zkt") &&
                                     ReadBytes(folder + "/" + name) == zkt;
                            }),
              60)
        << "the batch ended before the signal";
  }
}

// A run killed outright leaves its named temporary files (the old file a replace exchanged, or
// the new one before it moved): the next run into the folder removes those whose writer is gone,
// and no other file.
TEST(Leftovers, OfAWriterThatIsGoneAreRemovedByTheNextRun) {
  const test::Scratch scratch;
  scratch.Write("a.jpg", test::GoodJpeg());
  std::ofstream(scratch.Path("a.zkt")) << kOld;
  // Provides a process number that did exist and now belongs to nobody. The child leaves by _exit,
  // so it runs none of the test program's exit handlers.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, the dead child remains as a zombie and its number still counts as in
  // use.
  waitpid(gone, nullptr, 0);
  const std::string folder = scratch.Folder() + "/";
  const std::string left = TemporaryFileName(folder, gone, 0x1b);
  // Carries the number of this test process, which is alive during the run, so the file has to be
  // kept as one still being written.
  const std::string running = TemporaryFileName(folder, getpid(), 7);
  // Another machine's, with the same process number; and names that are not a temporary's.
  const std::string elsewhere = ".zkt-00000000-" + std::to_string(gone) + "-2.tmp";
  for (const std::string& name :
       {left, running, folder + elsewhere, folder + ".zkt-notes.tmp", folder + "zkt-1-2.tmp"}) {
    std::ofstream(name) << kOld;
  }
  ASSERT_EQ(test::RunZktBinary({"convert", "-f", scratch.Path("a.jpg")}).status, 0);
  EXPECT_FALSE(fs::exists(left));
  std::vector<std::string> expected{
      elsewhere, ".zkt-notes.tmp", fs::path(running).filename().string(),
      "a.jpg",   "a.zkt",          "zkt-1-2.tmp"};
  std::sort(expected.begin(), expected.end());
  // The exact list shows both that the other files were spared and that the run left no temporary
  // file of its own.
  EXPECT_EQ(test::Names(scratch.Folder()), expected);
  EXPECT_NE(ReadBytes(scratch.Path("a.zkt")), kOld);
}

// The picture zkt reads from standard input is kept where nothing of it outlives a run: killed
// outright while the picture still comes, zkt leaves the temporary folder as it was.
TEST(Leftovers, OfStandardInputThereAreNoneWhenZktIsKilled) {
  const test::Scratch scratch;
  const std::string tmp = scratch.Path("tmp");
  fs::create_directory(tmp);
  int in[2];
  // With O_CLOEXEC neither original end stays open in zkt; the copy that dup2 puts on standard
  // input does not carry the flag.
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  std::vector<std::string> args{ZKT_BINARY, "convert", "-", "-o", scratch.Path("out.zkt")};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables{"TMPDIR=" + tmp};
  for (char** v = environ; *v != nullptr; ++v) {
    // An inherited TMPDIR is dropped, because with two definitions it would be unclear which one
    // zkt sees.
    if (!std::string_view(*v).starts_with("TMPDIR=")) variables.emplace_back(*v);
  }
  std::vector<char*> env;
  // Pointers are taken only after the list is complete, since a growing vector moves its strings.
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, ZKT_BINARY, &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Leaves zkt as the only reader. If it ends early, the writes below fail with EPIPE; with this
  // end open they would block for good on a full pipe.
  close(in[0]);
  // Set after the spawn, because an ignored signal stays ignored across exec and zkt would have
  // started with SIGPIPE ignored.
  signal(SIGPIPE, SIG_IGN);  // a zkt that stopped reading fails the writes, not the test
  // A pipe holds 64 kB: once 1 MB has gone in, zkt is keeping what it reads.
  const std::string block(1 << 16, '\xFF');
  // 16 blocks of 65536 bytes make 1048576. A blocking write returns only when its whole block is
  // in the pipe, so by the end zkt has taken at least 15 blocks, 983040 bytes.
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(write(in[1], block.data(), block.size()), static_cast<ssize_t>(block.size()));
  }
  // SIGKILL cannot be caught, so no cleanup code runs in zkt. The write end is closed only after
  // the wait, so zkt has not seen the end of its input and is still in the middle of reading.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(in[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(test::Names(tmp), std::vector<std::string>{});
}

TEST(Race, OfTwoRunsForOneNewOutputExactlyOneWrites) {
  const test::Scratch scratch;
  scratch.Write("a.jpg", test::GoodJpeg());
  const std::string picture = scratch.Path("a.jpg");
  const std::string output = scratch.Path("race.zkt");
  std::map<std::string, std::string> made;  // brightness -> the .zkt it makes
  for (const std::string brightness : {"50", "150"}) {
    const std::string path = scratch.Path("b" + brightness + ".zkt");
    // One reference for each brightness, so that the contents of the contested file tell which run
    // wrote it.
    ASSERT_EQ(test::RunZktBinary({"convert", "-b", brightness, "-o", path, picture}).status, 0);
    made[brightness] = ReadBytes(path);
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Each round needs the name to be free again; in the first round there is nothing to remove,
    // which is no error.
    fs::remove(output);
    auto run = [&](const std::string& brightness) {
      return test::RunZktBinary({"convert", "-b", brightness, "-o", output, picture});
    };
    // launch::async gives each run its own thread, so the two processes really overlap. With the
    // default policy the runs might be put off until get() and follow one another.
    auto dark = std::async(std::launch::async, run, "50");
    auto bright = std::async(std::launch::async, run, "150");
    const test::ZktRun darkRun = dark.get();
    const test::ZktRun brightRun = bright.get();
    // Both succeeding would mean that one overwrote the other without -f; both failing would mean
    // that neither got the name.
    ASSERT_EQ((darkRun.status == 0) + (brightRun.status == 0), 1) << darkRun.err << brightRun.err;
    const test::ZktRun& lost = darkRun.status == 0 ? brightRun : darkRun;
    EXPECT_EQ(lost.err, "zkt: " + picture + ": output exists: " + output + "\n");
    // The file must hold the winner's bytes in full, so the loser may neither replace nor mix into
    // it.
    EXPECT_EQ(ReadBytes(output), made[darkRun.status == 0 ? "50" : "150"]);
  }
  EXPECT_EQ(test::Names(scratch.Folder()),
            (std::vector<std::string>{"a.jpg", "b150.zkt", "b50.zkt", "race.zkt"}));
}

}  // namespace
}  // namespace zektrel
