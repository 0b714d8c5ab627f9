#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zektrel {

// What a write does with a regular file already at its path.
enum class Existing {
  Keep,     // the write fails with std::errc::file_exists, also when the file appears meanwhile
  Replace,  // the new file takes its place
};

// One file of a write: its path and all its bytes.
struct FileWrite {
  std::string path;
  std::string_view bytes;
};

// A write that failed: code() says why the system refused, path() which file it was.
class FileWriteError : public std::system_error {
 public:
  FileWriteError(std::error_code code, const std::string& path)
      : std::system_error(code, "cannot write " + path), path_(path) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The reason for a path that holds something no write may go into (a block device, a socket).
std::error_code NotAFileError();

// Puts every file in place, or none of them: each is written whole to a file of its own in the
// target's folder (unnamed where the file system allows), flushed, and only then moved to its
// path; if any fails, those already moved are taken back. A symbolic link stays and the file it
// points to is replaced; a character device or FIFO is written into directly. A replaced file
// keeps its permission bits and, where the process may set them, its owner and group; a new one
// gets 0666 less the umask. Throws FileWriteError; the paths are then as they were.
void ReplaceFiles(std::span<const FileWrite> files, Existing existing);
void ReplaceFile(const std::string& path, std::string_view bytes,
                 Existing existing = Existing::Replace);

// Removes the temporary files of every write under way, waiting for one that is moving its
// files into place, and blocks every write after it. For a program that is being stopped by a
// signal: called once, on the way out.
void AbandonWrites();

// The name of temporary file `number` of process `writer` on this machine in `folder` (ending in
// "/"). A write into a folder first removes the ones of this user whose writer is gone.
std::string TemporaryFileName(const std::string& folder, pid_t writer, unsigned number);

// A file of the process's own in `folder` (ending in "/"), written through Descriptor() and read
// back by Path(). Unnamed where the system allows, so that nothing is left however the process
// ends (Path() then reaches it through /proc); elsewhere a named temporary file as the writes
// have, which a stopping signal or a later run once its writer is gone removes. Gone with the
// object. Throws FileWriteError.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
  bool named_ = false;
};

// A file as the system knows it, whatever the name it is reached by.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The file at `path` (symbolic links followed), or nothing when there is none.
std::optional<FileIdentity> IdentifyFile(const std::string& path);
// Whether `path` (symbolic links followed) is a regular file.
bool IsRegularFile(const std::string& path);

}  // namespace zektrel
