/*
 * Keeps a scratch folder for this process under the system's temporary directory, hands out file
 * paths in it, overwrites those files with each input and removes the folder at exit.
 */
#include "fuzz/temp_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace zektrel::fuzz {

const std::string& ScratchPath(const std::string& name) {
  static std::map<std::string, std::string> paths;
  // Folder and path are set up only when a name is new. Map nodes never move, so references
  // returned earlier stay valid as names are added.
  auto [at, added] = paths.try_emplace(name);
  if (added) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zektrel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    static const bool removedAtExit =
        std::atexit([] {
          std::error_code ignored;
          std::filesystem::remove_all(
              std::filesystem::temp_directory_path() / ("zektrel-fuzz-" + std::to_string(getpid())),
              ignored);
        }) == 0;
    (void)removedAtExit;
    at->second = (dir / name).string();
  }
  return at->second;
}

void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  // A single write may take fewer bytes than asked, so the loop goes on from where it stopped.
  // With size 0 it is skipped and the truncated file stays empty.
  while (ok && size > 0) {
    const ssize_t written = write(fd, data, size);
    ok = written > 0;
    if (ok) {
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok) {
    std::perror(path.c_str());
    std::abort();
  }
}

}  // namespace zektrel::fuzz
