/*
 * Writes a test's input files and captures file contents and folder listings as plain values that
 * can be compared before and after an operation.
 */
#include "tests/hardening/scratch.h"

#include <algorithm>
#include <filesystem>

namespace zektrel::test {

std::string Scratch::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  WriteBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return path;
}

FileState ReadState(const std::string& path) {
  FileState state;
  std::error_code error;
  // With an error code a missing path doesn't throw: like a folder, it gives the default state,
  // with no bytes.
  if (!std::filesystem::is_regular_file(path, error)) return state;
  const std::string bytes = ReadBytes(path);
  state.exists = true;
  state.bytes.assign(bytes.begin(), bytes.end());
  return state;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so equal folders compare equal only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zektrel::test
