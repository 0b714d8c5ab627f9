#include "source/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "source/source_picture.h"

namespace zektrel {
namespace {

[[noreturn]] void Unreadable(int error) {
  throw SourceLoadError(std::strerror(error), SourceLoadError::Cause::Unreadable);
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) Unreadable(errno);
    struct stat status;
    if (fstat(fd_, &status) != 0) Fail(errno);
    if (S_ISDIR(status.st_mode)) Fail(EISDIR);
    size_ = status.st_size;
  }
  ~OpenFile() { close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::int64_t Size() const { return size_; }
  // Reads up to `count` bytes from the start; a short count means the file ended.
  std::size_t Read(std::uint8_t* bytes, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, bytes + done, count - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Unreadable(errno);
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  [[noreturn]] void Fail(int error) {
    close(fd_);
    Unreadable(error);
  }
  int fd_;
  std::int64_t size_ = 0;
};

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  const OpenFile file(path);
  FileBytes bytes;
  const std::int64_t size = file.Size();
  if (size == 0) return bytes;
  bytes.data.reset(AllocateLarge(static_cast<std::size_t>(size)));
  if (!bytes.data) {
    throw SourceLoadError("not enough memory to hold the file", SourceLoadError::Cause::TooLarge);
  }
  bytes.size = file.Read(bytes.data.get(), static_cast<std::size_t>(size));
  return bytes;
}

FileHead ReadFileHead(const std::string& path, std::size_t count) {
  const OpenFile file(path);
  FileHead head;
  head.fileSize = file.Size();
  head.bytes.resize(count);
  head.bytes.resize(file.Read(head.bytes.data(), count));
  return head;
}

}  // namespace zektrel
