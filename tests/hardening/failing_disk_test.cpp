// Saving onto a disk that refuses: each front end reports the failure in its own way, the file
// that was there is intact and no temporary file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "batch/convert_file.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "tests/cli/run_zkt.h"
#include "tests/hardening/bad_files.h"
#include "tests/hardening/own_file_system.h"
#include "tests/hardening/scratch.h"
#include "tests/workspace/fake_window.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

// Four ways for a save to be refused are crossed with five ways to start one, which gives twenty
// cases. SetUp builds the situation in a folder named disk and records what it holds; the test
// then saves through one front end, checks how the failure is reported and compares the folder
// with the record. Cause ties the two together, giving the error code whose value or message most
// of the reports must carry. In SetUp the files are written before the disk is filled, locked or
// made read-only, and the record is taken last.
enum class Situation { FullFileSystem, ReadOnlyFolder, PathIsAFolder, FileCannotBeReplaced };
enum class FrontEnd { Writer, Window, Batch, ZktConvert, ZktText };

std::string Name(Situation s) {
  switch (s) {
    case Situation::FullFileSystem:
      return "FullFileSystem";
    case Situation::ReadOnlyFolder:
      return "ReadOnlyFolder";
    case Situation::PathIsAFolder:
      return "PathIsAFolder";
    case Situation::FileCannotBeReplaced:
      return "FileCannotBeReplaced";
  }
  // Reached by no enumerator. The switch has no default label, so a compiler can warn when a new
  // situation is left out.
  return "";
}

std::string Name(FrontEnd f) {
  switch (f) {
    case FrontEnd::Writer:
      return "Writer";
    case FrontEnd::Window:
      return "Window";
    case FrontEnd::Batch:
      return "Batch";
    case FrontEnd::ZktConvert:
      return "ZktConvert";
    case FrontEnd::ZktText:
      return "ZktText";
  }
  return "";
}

// What the system answers in each situation.
std::error_code Cause(Situation s) {
  switch (s) {
    case Situation::FullFileSystem:
      return std::make_error_code(std::errc::no_space_on_device);
    case Situation::ReadOnlyFolder:
      return std::make_error_code(std::errc::read_only_file_system);
    case Situation::PathIsAFolder:
      return std::make_error_code(std::errc::is_a_directory);
    case Situation::FileCannotBeReplaced:
      // An immutable file gives "operation not permitted", not "permission denied"; the two have
      // different messages, and the message is compared word for word below.
      return std::make_error_code(std::errc::operation_not_permitted);
  }
  return {};
}

LevelImage Checkers() {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    // Squares where x + y is even get 170 and the others 0: (0, 0) is 170, (1, 0) is 0.
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, (x + y) % 2 ? 0 : 170);
  }
  return image;
}

// Everything in the folder, at any depth, by relative name.
std::map<std::string, test::FileState> Snapshot(const std::string& folder) {
  // Being sorted by name, two snapshots compare equal whatever order the directory was walked in.
  std::map<std::string, test::FileState> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Folders are entries too: where the target is a folder, both "picture.zkt" and
    // "picture.zkt/inside.txt" become keys.
    files[std::filesystem::relative(entry.path(), folder).string()] =
        test::ReadState(entry.path().string());
  }
  return files;
}

class FailingDisk : public testing::TestWithParam<std::tuple<Situation, FrontEnd>> {
 protected:
  void SetUp() override {
    const Situation situation = std::get<0>(GetParam());
    folder_ = scratch_.Path("disk");
    std::filesystem::create_directory(folder_);
    target_ = folder_ + "/picture.zkt";
    if (situation != Situation::PathIsAFolder) {
      // A skip here leaves SetUp and keeps the test body from running. PathIsAFolder needs no file
      // system of its own, so it runs without the right to mount, with disk_ left empty.
      if (!test::OwnFileSystem::Available()) GTEST_SKIP() << "no rights to mount a file system";
      // Has to come before the files are written: a file system mounted over the folder afterwards
      // would hide them.
      disk_.emplace(folder_, 64 * 1024);
    }
    // The picture is converted and saved beside itself, as zkt does by default.
    scratch_.Write("disk/picture.jpg", test::GoodJpeg());
    // The old file differs from what the front ends try to save, in its text at least, so a write
    // that got through would not go unnoticed as an identical file.
    const std::string old = EncodeZektrel(LevelImage(), std::string("old text"));
    switch (situation) {
      case Situation::FullFileSystem:
        scratch_.Write("disk/picture.zkt", {old.begin(), old.end()});
        disk_->Fill();
        break;
      case Situation::ReadOnlyFolder:
        scratch_.Write("disk/picture.zkt", {old.begin(), old.end()});
        disk_->MakeReadOnly();
        break;
      case Situation::PathIsAFolder:
        std::filesystem::create_directory(target_);
        // A file inside makes the folder non-empty, so it cannot be replaced by a plain rename,
        // and the snapshot shows whether its contents survive.
        scratch_.Write("disk/picture.zkt/inside.txt", {'k', 'e', 'e', 'p'});
        break;
      case Situation::FileCannotBeReplaced:
        scratch_.Write("disk/picture.zkt", {old.begin(), old.end()});
        // The file must exist before it can be made immutable; where that is not supported the
        // case is skipped.
        if (!disk_->MakeImmutable(target_)) GTEST_SKIP() << "no immutable files on tmpfs here";
        break;
    }
    before_ = Snapshot(folder_);
  }

  test::Scratch scratch_;
  std::string folder_;
  std::string target_;
  // Declared after scratch_ and so destroyed before it: the file system is gone before the folder
  // it lies in is dealt with.
  std::optional<test::OwnFileSystem> disk_;
  std::map<std::string, test::FileState> before_;
};

TEST_P(FailingDisk, SaveFailsClearlyAndChangesNothing) {
  const std::string picture = folder_ + "/picture.jpg";
  const std::error_code cause = Cause(std::get<0>(GetParam()));
  switch (std::get<1>(GetParam())) {
    case FrontEnd::Writer:
      try {
        WriteZektrel(target_, Checkers(), std::string("new"));
        ADD_FAILURE() << "written";
      } catch (const ZektrelWriteError& error) {
        // Equality of error codes covers the category as well as the number, so the writer has to
        // report in the generic category that Cause uses.
        EXPECT_EQ(error.code(), cause) << error.what();
      }
      break;
    case FrontEnd::Window: {
      FakeWindow window;
      Workspace workspace(window);
      workspace.OpenFile(picture);
      // Fatal, because without a converted picture the save below would have nothing to put on the
      // disk.
      ASSERT_TRUE(workspace.converted().has_value());
      // Drops what opening the picture logged, so the log compared later holds the save alone.
      window.TakeLog();
      // Replies are queued beforehand because Save asks its questions while it runs.
      window.saveReplies.push_back(target_);
      std::vector<std::string> expected{"AskSaveFile " + folder_ + "/ | picture.zkt"};
      // A folder under the chosen name is not offered for replacement, so neither the question nor
      // a reply is expected there.
      if (std::get<0>(GetParam()) != Situation::PathIsAFolder) {
        window.replaceReplies.push_back(true);
        expected.push_back("AskReplace " + target_);
      }
      expected.push_back(std::string("ShowMessage ") + kSaveFailedMessage);
      workspace.Save();
      EXPECT_EQ(window.TakeLog(), expected);
      // The second line names the file and, in the window's words, what is wrong: the folder
      // where that is where the fault lies.
      const std::string& detail = window.details.back();
      EXPECT_TRUE(detail.starts_with("picture.zkt: ")) << detail;
      const auto says = [&](const std::string& words) {
        EXPECT_NE(detail.find(words), std::string::npos) << detail;
      };
      switch (std::get<0>(GetParam())) {
        case Situation::FullFileSystem:
          says("空き容量が足りない");
          says("ﾌｫﾙﾀﾞ " + folder_ + " に");
          break;
        case Situation::ReadOnlyFolder:
        case Situation::FileCannotBeReplaced:
          says("権限がありません");
          says("ﾌｫﾙﾀﾞ " + folder_ + " に");
          break;
        case Situation::PathIsAFolder:
          says("同じ名前のﾌｫﾙﾀﾞがある");
          break;
      }
      // A failed save must not make the target the current file; the picture stays open.
      EXPECT_EQ(workspace.CurrentFile(), picture);
      break;
    }
    case FrontEnd::Batch: {
      // The conversion's reason is of the kind the system's answer is, naming the folder where
      // the fault lies there.
      ConvertOptions options;
      // A picture.zkt exists in all four situations. Without force the conversion would be refused
      // as OutputExists and never get as far as the disk.
      options.force = true;
      const FileOutcome outcome = ConvertFile(picture, {target_, {}}, options, std::nullopt, {});
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(outcome.error->text,
                "cannot write the output: " + target_ + " (" + cause.message() + ")");
      switch (std::get<0>(GetParam())) {
        case Situation::FullFileSystem:
          EXPECT_EQ(outcome.error->fault, ConversionFault::NoSpace);
          EXPECT_EQ(outcome.error->detail, folder_);
          break;
        case Situation::ReadOnlyFolder:
        case Situation::FileCannotBeReplaced:
          EXPECT_EQ(outcome.error->fault, ConversionFault::NoWriteRights);
          EXPECT_EQ(outcome.error->detail, folder_);
          break;
        case Situation::PathIsAFolder:
          // No detail is checked here, since the fault lies with the target and not with the
          // folder around it.
          EXPECT_EQ(outcome.error->fault, ConversionFault::FolderInTheWay);
          break;
      }
      break;
    }
    case FrontEnd::ZktConvert: {
      // No output is named, so zkt chooses picture.zkt beside picture.jpg, which is target_.
      const test::ZktRun run = test::RunZktBinary({"convert", "--force", picture});
      EXPECT_EQ(run.status, 1);
      // The text is the one the batch case expects, with the program and the input in front and a
      // newline after it.
      EXPECT_EQ(run.err, "zkt: " + picture + ": cannot write the output: " + target_ + " (" +
                             cause.message() + ")\n");
      break;
    }
    case FrontEnd::ZktText: {
      const test::ZktRun run = test::RunZktBinary({"text", "--clear", target_});
      EXPECT_EQ(run.status, 1);
      // A folder is refused as unreadable, before anything is written.
      EXPECT_EQ(run.err, "zkt: " + target_ +
                             (std::get<0>(GetParam()) == Situation::PathIsAFolder
                                  ? ": not a plain file (a folder)\n"
                                  : ": cannot write the output (" + cause.message() + ")\n"));
      break;
    }
  }
  // A leftover temporary file would be an extra key, a lost file a missing one, and a touched file
  // a different state.
  EXPECT_EQ(Snapshot(folder_), before_);
}

// The two names are joined without a separator, as in "FullFileSystemWriter".
INSTANTIATE_TEST_SUITE_P(
    Situations, FailingDisk,
    testing::Combine(testing::Values(Situation::FullFileSystem, Situation::ReadOnlyFolder,
                                     Situation::PathIsAFolder, Situation::FileCannotBeReplaced),
                     testing::Values(FrontEnd::Writer, FrontEnd::Window, FrontEnd::Batch,
                                     FrontEnd::ZktConvert, FrontEnd::ZktText)),
    [](const auto& info) { return Name(std::get<0>(info.param)) + Name(std::get<1>(info.param)); });

}  // namespace
}  // namespace zektrel
