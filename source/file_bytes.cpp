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

}  // namespace

SourceFile::SourceFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) Unreadable(errno);
  struct stat status;
  const int error = fstat(fd_, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) {
    close(fd_);  // the destructor does not run for a constructor that throws
    Unreadable(error);
  }
  size_ = status.st_size;
}

SourceFile::~SourceFile() { close(fd_); }

std::size_t SourceFile::Read(std::uint8_t* bytes, std::size_t count) const {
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

FileBytes ReadFileBytes(const std::string& path) {
  const SourceFile file(path);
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

}  // namespace zektrel
