#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input_file.h"
#include "source/pixel_memory.h"

namespace zektrel {

// A picture file open for reading, and its size. Anything but a plain file (a folder, a FIFO, a
// device) is refused at once, without waiting for it. Copies share the open file, which is closed
// with the last of them: a picture read as its decoder asks keeps its file so. Throws
// SourceLoadError.
class SourceFile {
 public:
  explicit SourceFile(const std::string& path);

  std::int64_t Size() const { return file_->Size(); }
  // Reads up to `count` bytes from offset `from` of the file; fewer where it ends.
  std::size_t Read(std::uint8_t* bytes, std::size_t count, std::int64_t from = 0) const;
  // The same for a caller inside a C library, which no exception may pass: the system's error
  // number on failure, 0 otherwise, with the bytes read in `done`.
  int ReadOrError(std::uint8_t* bytes, std::size_t count, std::int64_t from,
                  std::size_t& done) const noexcept;
  int Descriptor() const { return file_->Descriptor(); }
  // Written since it was opened: a decode long after the header was read never reads another
  // picture than the one loaded.
  bool ChangedSinceOpened() const { return file_->ChangedSinceOpened(); }

 private:
  std::shared_ptr<const InputFile> file_;
};

// The whole file. Throws SourceLoadError.
struct FileBytes {
  LargeBuffer data;
  std::size_t size = 0;
};
FileBytes ReadFileBytes(const SourceFile& file);

}  // namespace zektrel
