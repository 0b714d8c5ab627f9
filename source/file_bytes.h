#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "source/pixel_memory.h"

namespace zektrel {

// A picture file open for reading, and its size. Anything but a plain file (a folder, a FIFO, a
// device) is refused at once, without waiting for it. Throws SourceLoadError.
class SourceFile {
 public:
  explicit SourceFile(const std::string& path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  std::int64_t Size() const { return size_; }
  // Reads up to `count` bytes from the start of the file; fewer where it ends.
  std::size_t Read(std::uint8_t* bytes, std::size_t count) const;
  int Descriptor() const { return fd_; }

 private:
  int fd_;
  std::int64_t size_ = 0;
};

// The whole file. Throws SourceLoadError.
struct FileBytes {
  LargeBuffer data;
  std::size_t size = 0;
};
FileBytes ReadFileBytes(const SourceFile& file);

}  // namespace zektrel
