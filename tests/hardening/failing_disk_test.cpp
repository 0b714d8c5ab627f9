// Saving onto a disk that refuses: each front end reports the failure in its own way, the file
// that was there is intact and no temporary file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "tests/hardening/own_file_system.h"
#include "tests/hardening/scratch.h"

namespace zektrel {
namespace {

enum class Situation { FullFileSystem, ReadOnlyFolder, PathIsAFolder, FileCannotBeReplaced };
enum class FrontEnd { Writer };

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
  return "";
}

std::string Name(FrontEnd f) {
  switch (f) {
    case FrontEnd::Writer:
      return "Writer";
  }
  return "";
}

LevelImage Checkers() {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, (x + y) % 2 ? 0 : 170);
  }
  return image;
}

// Everything in the folder and one level below, by relative name.
std::map<std::string, test::FileState> Snapshot(const std::string& folder) {
  std::map<std::string, test::FileState> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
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
      if (!test::OwnFileSystem::Available()) GTEST_SKIP() << "no rights to mount a file system";
      disk_.emplace(folder_, 64 * 1024);
    }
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
        scratch_.Write("disk/picture.zkt/inside.txt", {'k', 'e', 'e', 'p'});
        break;
      case Situation::FileCannotBeReplaced:
        scratch_.Write("disk/picture.zkt", {old.begin(), old.end()});
        disk_->MakeImmutable(target_);
        break;
    }
    before_ = Snapshot(folder_);
  }

  test::Scratch scratch_;
  std::string folder_;
  std::string target_;
  std::optional<test::OwnFileSystem> disk_;
  std::map<std::string, test::FileState> before_;
};

TEST_P(FailingDisk, SaveFailsClearlyAndChangesNothing) {
  switch (std::get<1>(GetParam())) {
    case FrontEnd::Writer:
      EXPECT_THROW(WriteZektrel(target_, Checkers(), std::string("new")), ZektrelWriteError);
      break;
  }
  EXPECT_EQ(Snapshot(folder_), before_);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, FailingDisk,
    testing::Combine(testing::Values(Situation::FullFileSystem, Situation::ReadOnlyFolder,
                                     Situation::PathIsAFolder, Situation::FileCannotBeReplaced),
                     testing::Values(FrontEnd::Writer)),
    [](const auto& info) { return Name(std::get<0>(info.param)) + Name(std::get<1>(info.param)); });

}  // namespace
}  // namespace zektrel
