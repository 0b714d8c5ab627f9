#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/input_file.h"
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

  std::int64_t Size() const { return file_->Size(); }
  // Reads up to `count` bytes from offset `from` of the file; fewer where it ends.
  std::size_t Read(std::uint8_t* bytes, std::size_t count, std::int64_t from = 0) const;
  int Descriptor() const { return file_->Descriptor(); }

 private:
  std::unique_ptr<InputFile> file_;
};

// The whole file, or with `end` only as far as it says the data ends: the file is read a block
// at a time, each handed to `end` in order, until it answers with the data's length. Memory is
// taken for the whole file (with `end`, at first at most 256 MB, doubled as the reading needs) and
// touched only as far as it is read. Throws SourceLoadError.
struct FileBytes {
  LargeBuffer data;
  std::size_t size = 0;
};
using DataEnd = std::function<std::optional<std::int64_t>(std::span<const std::uint8_t>)>;
FileBytes ReadFileBytes(const SourceFile& file, const DataEnd& end = {});

}  // namespace zektrel
