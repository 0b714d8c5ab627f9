#include "datafile/zektrel_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

#include "datafile/replace_file.h"
#include "datafile/zektrel_format.h"

namespace zektrel {
namespace {

std::string Unreadable(int error) {
  return std::string(kZektrelUnreadableReason) + ": " + std::generic_category().message(error);
}

// Closes the descriptor on every path out of the reader.
class ReadableFile {
 public:
  // O_NONBLOCK: a FIFO would wait for a writer in open(), perhaps for ever; anything but a plain
  // file is refused as soon as fstat has said what it is.
  explicit ReadableFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    if (fd_ < 0) {
      openFailure_ = Unreadable(errno);
      return;
    }
    struct stat status;
    if (fstat(fd_, &status) == 0 && !S_ISREG(status.st_mode)) {
      openFailure_ = S_ISDIR(status.st_mode) ? "not a plain file (a folder)" : "not a plain file";
      close(fd_);
      fd_ = -1;
    }
  }
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile() {
    if (fd_ >= 0) close(fd_);
  }

  bool IsOpen() const { return fd_ >= 0; }
  // Why it did not open.
  const std::string& OpenFailure() const { return openFailure_; }

  struct Filled {
    std::size_t bytes = 0;
    int error = 0;  // the errno of a read that failed, or 0
  };

  // Reads until `buffer` is full or the file ends. A read that fails ends the reading like the
  // end of the file.
  Filled ReadUpTo(std::string& buffer) {
    Filled filled;
    while (filled.bytes < buffer.size()) {
      const ssize_t got = read(fd_, buffer.data() + filled.bytes, buffer.size() - filled.bytes);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) filled.error = errno;
      if (got <= 0) break;
      filled.bytes += static_cast<std::size_t>(got);
    }
    return filled;
  }

 private:
  int fd_;
  std::string openFailure_;
};

}  // namespace

ZektrelContents ReadZektrel(const std::string& path) {
  ReadableFile file(path);
  if (!file.IsOpen()) {
    throw ZektrelOpenError(file.OpenFailure());
  }
  // Only what the format uses is read, however long the file is.
  std::string bytes(kZektrelMaxUsedBytes, '\0');
  const auto filled = file.ReadUpTo(bytes);
  bytes.resize(filled.bytes);
  // A path that opens but fails before even the header (a folder) cannot be read at all, which
  // is no fault of its contents.
  if (filled.error != 0 && bytes.size() < kZektrelHeaderBytes) {
    throw ZektrelOpenError(Unreadable(filled.error));
  }
  try {
    return ParseZektrel(bytes);
  } catch (const ZektrelFormatError& error) {
    throw ZektrelFormatError(path, error.what());
  }
}

void WriteZektrel(const std::string& path, const LevelImage& image,
                  const std::optional<std::string>& text, Existing existing) {
  // Built whole before the file is touched, so nothing can fail half-way through the format.
  const std::string bytes = EncodeZektrel(image, text);
  try {
    ReplaceFile(path, bytes, existing);
  } catch (const FileWriteError& error) {
    throw ZektrelWriteError(error.what(), error.code());
  }
}

}  // namespace zektrel
