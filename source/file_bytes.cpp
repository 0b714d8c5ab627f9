/*
 * Opens picture files and reads them by offset, turning failures into SourceLoadError. ReadOrError
 * holds the one read loop and reports by error number; Read wraps it and throws, and ReadFileBytes
 * builds on Read to fill one buffer.
 */
#include "source/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/input_file.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

std::unique_ptr<InputFile> Open(const std::string& path) {
  try {
    return std::make_unique<InputFile>(path);
  } catch (const InputFileError& error) {
    throw SourceLoadError(error.what(),
                          OpenFailure(error.what(), error.systemError(), error.folder()));
  }
}

}  // namespace

SourceFile::SourceFile(const std::string& path) : file_(Open(path)) {}

int SourceFile::ReadOrError(std::uint8_t* bytes, std::size_t count, std::int64_t from,
                            std::size_t& done) const noexcept {
  done = 0;
  while (done < count) {
    const ssize_t got =
        pread(file_->Descriptor(), bytes + done, count - done, static_cast<off_t>(from + done));
    // A signal may interrupt the read before it gets a byte; the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    // The file's end is no error: `done` stays below `count` and 0 is returned.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

std::size_t SourceFile::Read(std::uint8_t* bytes, std::size_t count, std::int64_t from) const {
  std::size_t done = 0;
  if (const int error = ReadOrError(bytes, count, from, done)) {
    const std::string reason = UnreadableReason(error);
    throw SourceLoadError(reason, OpenFailure(reason, error, false));
  }
  return done;
}

FileBytes ReadFileBytes(const SourceFile& file) {
  FileBytes bytes;
  const auto size = static_cast<std::size_t>(file.Size());
  // An empty file gives a null buffer and size 0.
  if (size == 0) return bytes;
  bytes.data.reset(AllocateLarge(size));
  if (!bytes.data) {
    throw SourceLoadError("not enough memory to hold the file (" + std::to_string(size) + " bytes)",
                          PictureFault::OutOfMemory);
  }
  // The count really read, which is smaller than the buffer if the file has shrunk since its size
  // was taken.
  bytes.size = file.Read(bytes.data.get(), size);
  return bytes;
}

}  // namespace zektrel
