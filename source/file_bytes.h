#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/pixel_memory.h"

namespace zektrel {

// The whole file. Throws SourceLoadError.
struct FileBytes {
  LargeBuffer data;
  std::size_t size = 0;
};
FileBytes ReadFileBytes(const std::string& path);

// The first `count` bytes of the file (fewer if it is shorter) and its size. Throws
// SourceLoadError.
struct FileHead {
  std::vector<std::uint8_t> bytes;
  std::int64_t fileSize = 0;
};
FileHead ReadFileHead(const std::string& path, std::size_t count);

}  // namespace zektrel
