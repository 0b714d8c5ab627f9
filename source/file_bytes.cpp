#include "source/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "source/source_picture.h"

namespace zektrel {
namespace {

[[noreturn]] void Unreadable(int error) {
  throw SourceLoadError(std::string("cannot be read: ") + std::strerror(error),
                        SourceLoadError::Cause::Unreadable);
}

// Empty for a plain file; otherwise what the path names instead.
const char* NotPlain(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

}  // namespace

// O_NONBLOCK: opening a FIFO for reading waits for a writer, perhaps for ever; so does reading a
// device. With it the open returns at once and fstat tells what the path is.
SourceFile::SourceFile(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
  if (fd_ < 0) Unreadable(errno);
  struct stat status;
  if (fstat(fd_, &status) != 0) {
    const int error = errno;
    close(fd_);  // the destructor does not run for a constructor that throws
    Unreadable(error);
  }
  if (const char* other = NotPlain(status.st_mode)) {
    close(fd_);
    throw SourceLoadError(std::string("not a plain file (") + other + ")",
                          SourceLoadError::Cause::Unreadable);
  }
  size_ = status.st_size;
}

SourceFile::~SourceFile() { close(fd_); }

std::size_t SourceFile::Read(std::uint8_t* bytes, std::size_t count, std::int64_t from) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd_, bytes + done, count - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Unreadable(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

FileBytes ReadFileBytes(const SourceFile& file, const DataEnd& end) {
  FileBytes bytes;
  const auto size = static_cast<std::size_t>(file.Size());
  if (size == 0) return bytes;
  // A file whose data may end early is given room as it is read once it is large: a small
  // picture at the start of a huge (or sparse) file never takes the file's size.
  constexpr std::size_t kRoomAtOnce = std::size_t{256} << 20;
  std::size_t room = end ? std::min(size, kRoomAtOnce) : size;
  const auto allocate = [](std::size_t count) {
    LargeBuffer buffer(AllocateLarge(count));
    if (!buffer) {
      throw SourceLoadError(
          "not enough memory to hold the file (" + std::to_string(count) + " bytes)",
          SourceLoadError::Cause::TooLarge);
    }
    return buffer;
  };
  bytes.data = allocate(room);
  if (!end) {
    bytes.size = file.Read(bytes.data.get(), size);
    return bytes;
  }
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  while (bytes.size < size) {
    if (bytes.size == room) {
      room = std::min(2 * room, size);
      LargeBuffer larger = allocate(room);
      std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(larger);
    }
    const std::size_t want = std::min(kBlock, room - bytes.size);
    const std::size_t got =
        file.Read(bytes.data.get() + bytes.size, want, static_cast<std::int64_t>(bytes.size));
    const std::optional<std::int64_t> length = end({bytes.data.get() + bytes.size, got});
    bytes.size += got;
    if (length) {
      bytes.size = static_cast<std::size_t>(*length);
      break;
    }
    if (got < want) break;  // the file shrank meanwhile
  }
  return bytes;
}

}  // namespace zektrel
