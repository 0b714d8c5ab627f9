#include "source/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

SourceFile::~SourceFile() = default;

std::size_t SourceFile::Read(std::uint8_t* bytes, std::size_t count, std::int64_t from) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(file_->Descriptor(), bytes + done, count - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      const std::string reason = UnreadableReason(error);
      throw SourceLoadError(reason, OpenFailure(reason, error, false));
    }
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
          PictureFault::OutOfMemory);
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
