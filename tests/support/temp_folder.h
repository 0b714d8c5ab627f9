#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zektrel::test {

// A fresh folder of its own for one test, removed with everything in it afterwards. Names and
// paths are UTF-8 strings, as the programs take them.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Root() const;
  // The path of `name` inside the folder (nothing is created).
  std::string Path(const std::string& name) const;
  std::string operator/(const std::string& name) const { return Path(name); }

 private:
  std::filesystem::path root_;
};

// A whole file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Writes `bytes` as the whole file; throws std::runtime_error when that fails.
void WriteBytes(const std::string& path, std::string_view bytes);

}  // namespace zektrel::test
