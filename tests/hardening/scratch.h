#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace zektrel::test {

// A test's temporary folder with the bad files written into it.
class Scratch {
 public:
  std::string Folder() const { return folder_.Root(); }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  // Writes the bytes to the named file in the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  TempFolder folder_;
};

// Whether a regular file is at a path, and its bytes.
struct FileState {
  bool exists = false;
  std::vector<std::uint8_t> bytes;
  bool operator==(const FileState&) const = default;
};
FileState ReadState(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder);

}  // namespace zektrel::test
