#include "datafile/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace zektrel {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An open temporary file that is removed again unless Commit() renamed it into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : target_(target) {
    // Unique within the process by the counter, across processes by the id; O_EXCL settles the
    // rest, such as a name left behind by a crash.
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = stem + std::to_string(counter++) + ".tmp";
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) ThrowErrno("cannot create a file beside " + target);
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(path_.c_str());
  }

  void KeepModeOf(const struct stat& replaced) {
    if (fchmod(fd_, replaced.st_mode & 07777) != 0) ThrowErrno("cannot set the mode of " + path_);
  }

  void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowErrno("cannot write " + target_);
      if (written == 0)
        throw std::system_error(EIO, std::generic_category(), "cannot write " + target_);
      // A short write is retried with the rest; the retry reports why it falls short.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  void Commit() {
    if (fsync(fd_) != 0) ThrowErrno("cannot flush " + target_);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) ThrowErrno("cannot close " + target_);
    if (rename(path_.c_str(), target_.c_str()) != 0) ThrowErrno("cannot replace " + target_);
    committed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// The rename itself reaches the disk only with its folder. The file is already in place, so a
// failure here is no reason to report the save as failed.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  TemporaryFile file(path);
  struct stat replaced {};
  if (stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) file.KeepModeOf(replaced);
  file.WriteAll(bytes);
  file.Commit();
  SyncFolder(FolderOf(path));
}

}  // namespace zektrel
