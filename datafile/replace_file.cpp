#include "datafile/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_path.h"

namespace zektrel {
namespace {

class OutputCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "output"; }
  std::string message(int) const override {
    return "not a regular file, a character device or a FIFO";
  }
};

[[noreturn]] void Fail(int error, const std::string& path) {
  throw FileWriteError(std::error_code(error, std::generic_category()), path);
}

// The folder of a path's file as open() takes it, with its "/": "./" for a bare name.
std::string FolderOf(const std::string& path) {
  const std::string_view folder = PathFolder(path);
  return folder.empty() ? "./" : std::string(folder);
}

// The file a path finally names: every symbolic link followed, the last one possibly to a file
// that does not exist yet.
std::string FinalPath(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) Fail(errno, path);
    target.resize(static_cast<std::size_t>(length));
    current = target.starts_with('/') ? target : FolderOf(current) + target;
  }
  Fail(ELOOP, path);
}

// Temporary files that have a name, so that a run stopped by a signal can remove them. Never
// destroyed: a signal may come while the program exits.
struct Registry {
  std::mutex mutex;  // also held while a write moves its files into place
  std::set<std::string> names;
};
Registry& Registered() {
  static Registry* const registry = new Registry;
  return *registry;
}

// An unnamed file is given its name through /proc; without /proc every file is named.
bool CanNameUnnamedFiles() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

// A named temporary file says whose it is: ".zkt-HOST-PID-N.tmp", HOST a hash of the machine's
// name (a folder may be shared between machines), PID the writer's process. Short, so that any
// name that is legal for the final file leaves room for it.
constexpr char kTemporaryPattern[] = ".zkt-%08x-%d-%x.tmp";

std::uint32_t HostTag() {
  static const std::uint32_t tag = [] {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char* c = host; *c != '\0'; ++c)
      hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash;
  }();
  return tag;
}

std::string TemporaryName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  return TemporaryFileName(folder, getpid(), counter++);
}

// The process that wrote temporary file `name` on this machine, if it is one of ours.
std::optional<pid_t> TemporaryWriter(const char* name) {
  unsigned host = 0;
  int pid = 0;
  unsigned number = 0;
  int end = 0;
  if (sscanf(name, ".zkt-%8x-%d-%x.tmp%n", &host, &pid, &number, &end) != 3 || name[end] != '\0' ||
      host != HostTag() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

// A run killed outright (SIGKILL, a crash, the machine stopping) leaves its named temporary
// files behind: a later run writing into the folder removes those of this user whose writer is
// gone. Each folder is looked through once a run.
void RemoveLeftTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> done;
  {
    std::lock_guard lock(mutex);
    if (!done.insert(folder).second) return;
  }
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    const std::optional<pid_t> writer = TemporaryWriter(entry->d_name);
    if (!writer || *writer == getpid() || kill(*writer, 0) == 0 || errno != ESRCH) continue;
    struct stat status {};
    if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
      unlinkat(dirfd(entries), entry->d_name, 0);
    }
  }
  closedir(entries);
}

// One file of a write, from its temporary file to its place. Commit, Undo and Finish run with
// the registry's mutex held.
class PendingFile {
 public:
  PendingFile(const std::string& path, Existing existing) : path_(path), existing_(existing) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
      // Opened by the name given: /dev/stdout into a pipe is a link that only open follows.
      if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) Fail(errno, path_);
        direct_ = true;
        return;
      }
      if (S_ISDIR(status.st_mode)) Fail(EISDIR, path_);
      if (!S_ISREG(status.st_mode)) throw FileWriteError(NotAFileError(), path_);
      if (existing == Existing::Keep) Fail(EEXIST, path_);
    } else if (errno != ENOENT) {
      Fail(errno, path_);
    }
    target_ = FinalPath(path);
    RemoveLeftTemporaries(FolderOf(target_));
    OpenTemporary();
    if (S_ISREG(status.st_mode)) KeepOwnerAndMode(status);
  }

  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  ~PendingFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) {
      std::lock_guard lock(Registered().mutex);
      Forget();
    }
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) Fail(errno, path_);
      if (written == 0) Fail(EIO, path_);
      // A short write is retried with the rest; the retry reports why it falls short.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!direct_ && fsync(fd_) != 0) Fail(errno, path_);
  }

  void Commit() {
    if (temporary_.empty() && !direct_) {
      if (LinkUnnamed(target_) == 0) {
        created_ = true;
        Close();
        return;
      }
      if (errno != EEXIST || existing_ == Existing::Keep) Fail(errno, path_);
      NameUnnamed();  // renamed over the old file below
    }
    Close();
    if (direct_) return;
    if (existing_ == Existing::Keep) {
      MoveNoReplace();
    } else if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                         RENAME_EXCHANGE) == 0) {
      exchanged_ = true;  // the temporary name holds the old file until Finish
      return;
    } else {
      // Nothing there to exchange with, or a file system that cannot: a plain rename, which
      // cannot be taken back once it replaced a file.
      created_ = errno == ENOENT;
      if (rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno, path_);
    }
    Registered().names.erase(temporary_);
    temporary_.clear();
  }

  // Takes back a Commit, as far as the file system allows.
  void Undo() {
    if (created_) unlink(target_.c_str());
    if (exchanged_)
      renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
    created_ = exchanged_ = false;
  }

  void Finish() {
    if (exchanged_) Forget();
    if (direct_) return;
    // The new name reaches the disk only with its folder. The file is already in place, so a
    // failure here is no reason to report the write as failed.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
  }

 private:
  void OpenTemporary() {
    if (CanNameUnnamedFiles()) {
      fd_ = open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
    }
    // No unnamed files here: a named one, which a run stopped by a signal still removes.
    std::lock_guard lock(Registered().mutex);
    NewTemporary([&](const std::string& name) {
      fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd_ >= 0;
    });
  }

  // Gives the temporary file a fresh name through `make`, tried again while the name is taken,
  // and registers it; the registry's mutex is held.
  template <typename Make>
  void NewTemporary(Make make) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary_ = TemporaryName(FolderOf(target_));
      if (make(temporary_)) {
        Registered().names.insert(temporary_);
        return;
      }
      if (errno != EEXIST) break;
    }
    const int error = errno;
    temporary_.clear();
    Fail(error, path_);
  }

  void KeepOwnerAndMode(const struct stat& replaced) {
    // The owner first: changing it may clear the set-user-ID bit. Where the process may not
    // give the file away (EPERM) it stays the process's own; any other failure fails the write.
    if (fchown(fd_, replaced.st_uid, replaced.st_gid) != 0 && errno != EPERM) Fail(errno, path_);
    if (fchmod(fd_, replaced.st_mode & 07777) != 0) Fail(errno, path_);
  }

  int LinkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  }

  void NameUnnamed() {
    NewTemporary([&](const std::string& name) { return LinkUnnamed(name) == 0; });
  }

  // Without replacing a file that appeared since the write began.
  void MoveNoReplace() {
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
      created_ = true;
      return;
    }
    if (errno != EINVAL) Fail(errno, path_);
    // A file system without the flag: a second name, then the temporary one goes.
    if (link(temporary_.c_str(), target_.c_str()) != 0) Fail(errno, path_);
    unlink(temporary_.c_str());
    created_ = true;
  }

  void Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Fail(errno, path_);
  }

  // Removes the temporary name; the registry's mutex is held.
  void Forget() {
    unlink(temporary_.c_str());
    Registered().names.erase(temporary_);
    temporary_.clear();
  }

  std::string path_;
  Existing existing_;
  std::string target_;
  int fd_ = -1;
  bool direct_ = false;
  std::string temporary_;  // the named temporary file; empty while unnamed or once moved
  bool created_ = false;
  bool exchanged_ = false;
};

}  // namespace

std::string TemporaryFileName(const std::string& folder, pid_t writer, unsigned number) {
  char name[48];
  snprintf(name, sizeof name, kTemporaryPattern, HostTag(), static_cast<int>(writer), number);
  return folder + name;
}

ScratchFile::ScratchFile(const std::string& folder) {
  if (CanNameUnnamedFiles()) {
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      path_ = "/proc/self/fd/" + std::to_string(fd_);
      return;
    }
  }
  RemoveLeftTemporaries(folder);
  std::lock_guard lock(Registered().mutex);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    path_ = TemporaryName(folder);
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) Fail(errno, folder);
  Registered().names.insert(path_);
  named_ = true;
}

ScratchFile::~ScratchFile() {
  close(fd_);
  if (!named_) return;
  std::lock_guard lock(Registered().mutex);
  unlink(path_.c_str());
  Registered().names.erase(path_);
}

std::error_code NotAFileError() {
  static const OutputCategory category;
  return {1, category};
}

void ReplaceFiles(std::span<const FileWrite> files, Existing existing) {
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (const FileWrite& file : files) {
    pending.push_back(std::make_unique<PendingFile>(file.path, existing));
  }
  for (std::size_t i = 0; i < files.size(); ++i) pending[i]->Write(files[i].bytes);
  // Declared after the files, so it is released before they clean up.
  std::unique_lock lock(Registered().mutex);
  std::size_t moved = 0;
  try {
    for (; moved < pending.size(); ++moved) pending[moved]->Commit();
  } catch (...) {
    while (moved > 0) pending[--moved]->Undo();
    throw;
  }
  for (const auto& file : pending) file->Finish();
}

void ReplaceFile(const std::string& path, std::string_view bytes, Existing existing) {
  const FileWrite file{path, bytes};
  ReplaceFiles({&file, 1}, existing);
}

void AbandonWrites() {
  Registry& registry = Registered();
  registry.mutex.lock();  // never unlocked: the program is on its way out
  for (const std::string& name : registry.names) unlink(name.c_str());
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace zektrel
