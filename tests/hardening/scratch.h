#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zektrel::test {

// A fresh folder of the running test's own under the test temp folder, removed with everything
// in it when the Scratch goes.
class Scratch {
 public:
  Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();

  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Writes the bytes to the named file in the folder and returns its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::string folder_;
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
