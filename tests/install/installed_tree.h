#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace zektrel::test {

// The build installed with `cmake --install` into a temporary prefix, removed afterwards.
class InstalledTree {
 public:
  InstalledTree();

  std::filesystem::path prefix() const { return folder_.Root(); }
  std::filesystem::path bin(const std::string& program) const;
  std::filesystem::path data(const std::string& relative) const;  // under share/
  std::filesystem::path man(const std::string& page) const;       // "zkt.1.gz"

 private:
  TempFolder folder_;
};

struct CommandRun {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs `argv` (no shell) with `environment` set on top of this process's own ("NAME=value", or
// "NAME" alone to unset it) and returns its exit status and output.
CommandRun RunCommand(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {});

// A gzip file's text.
std::string ReadGzip(const std::filesystem::path& path);

}  // namespace zektrel::test
