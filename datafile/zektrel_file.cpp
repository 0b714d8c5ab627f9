#include "datafile/zektrel_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "datafile/replace_file.h"
#include "datafile/zektrel_format.h"
#include "engine/input_file.h"

namespace zektrel {
namespace {

// The file open for reading (input_file.h), or why it is not.
class ReadableFile {
 public:
  explicit ReadableFile(const std::string& path) {
    try {
      file_ = std::make_unique<InputFile>(path);
    } catch (const InputFileError& error) {
      openFailure_ = error;
    }
  }

  bool IsOpen() const { return file_ != nullptr; }
  // Why it did not open.
  const std::optional<InputFileError>& OpenFailure() const { return openFailure_; }

  struct Filled {
    std::size_t bytes = 0;
    int error = 0;  // the errno of a read that failed, or 0
  };

  // Reads until `buffer` is full or the file ends. A read that fails ends the reading like the
  // end of the file.
  Filled ReadUpTo(std::string& buffer) {
    Filled filled;
    while (filled.bytes < buffer.size()) {
      const ssize_t got =
          read(file_->Descriptor(), buffer.data() + filled.bytes, buffer.size() - filled.bytes);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) filled.error = errno;
      if (got <= 0) break;
      filled.bytes += static_cast<std::size_t>(got);
    }
    return filled;
  }

 private:
  std::unique_ptr<InputFile> file_;
  std::optional<InputFileError> openFailure_;
};

}  // namespace

ZektrelContents ReadZektrel(const std::string& path) {
  ReadableFile file(path);
  if (!file.IsOpen()) {
    const InputFileError& failure = *file.OpenFailure();
    throw ZektrelOpenError(failure.what(), failure.systemError(), failure.folder());
  }
  // Only what the format uses is read, however long the file is.
  std::string bytes(kZektrelMaxUsedBytes, '\0');
  const auto filled = file.ReadUpTo(bytes);
  bytes.resize(filled.bytes);
  // A path that opens but fails before even the header (a folder) cannot be read at all, which
  // is no fault of its contents.
  if (filled.error != 0 && bytes.size() < kZektrelHeaderBytes) {
    throw ZektrelOpenError(UnreadableReason(filled.error), filled.error);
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
