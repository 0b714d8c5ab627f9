#include "engine/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace zektrel {
namespace {

// What the path names instead of a plain file; null for a plain file.
const char* Other(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

bool IsStream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

std::int64_t ModifiedAt(const struct stat& status) {
  return std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
}

}  // namespace

std::string UnreadableReason(int error) {
  return std::string("cannot be read: ") + std::strerror(error);
}

// O_NONBLOCK: opening a FIFO for reading waits for a writer, perhaps for ever; so does reading a
// device. With it the open returns at once and fstat tells what the path is.
InputFile::InputFile(const std::string& path, Accept accept)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
  if (fd_ < 0) {
    const int error = errno;
    throw InputFileError(UnreadableReason(error), error);
  }
  struct stat status {};
  if (fstat(fd_, &status) != 0) {
    const int error = errno;
    close(fd_);  // the destructor does not run for a constructor that throws
    throw InputFileError(UnreadableReason(error), error);
  }
  const char* other = Other(status.st_mode);
  if (other != nullptr && !(accept == Accept::PlainFileOrStream && IsStream(status.st_mode))) {
    close(fd_);
    throw InputFileError(std::string("not a plain file (") + other + ")", 0,
                         S_ISDIR(status.st_mode));
  }
  if (other != nullptr) {
    // A stream asked for is read as it comes, waiting for its writer.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  size_ = status.st_size;
  modifiedAt_ = ModifiedAt(status);
}

bool InputFile::ChangedSinceOpened() const {
  struct stat status {};
  return fstat(fd_, &status) != 0 || status.st_size != size_ || ModifiedAt(status) != modifiedAt_;
}

InputFile::~InputFile() { close(fd_); }

}  // namespace zektrel
