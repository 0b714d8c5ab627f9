/*
 * Copies standard input to its end into a scratch file, so that it can be read by path. The
 * constructor does all of it, in blocks of 64 KiB, and a failure to create, read or write leaves
 * it as a runtime_error.
 */
#include "cli/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "datafile/replace_file.h"

namespace zektrel {
namespace {

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  return folder.ends_with('/') ? folder : folder + "/";
}

[[noreturn]] void CannotKeep(const std::string& why) {
  throw std::runtime_error("cannot be kept in a temporary file: " + why);
}

ScratchFile NewScratchFile() {
  try {
    return ScratchFile(TemporaryFolder());
  } catch (const FileWriteError& error) {
    CannotKeep(error.path() + ": " + error.code().message());
  }
}

}  // namespace

StandardInputPicture::StandardInputPicture() : file_(NewScratchFile()) {
  std::vector<char> block(1 << 16);
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, block.data(), block.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      CannotKeep(std::strerror(errno));
    }
    // write may take fewer bytes than it was given, so the rest of the block is offered again from
    // where it stopped.
    for (ssize_t at = 0; at < got;) {
      const ssize_t written =
          write(file_.Descriptor(), block.data() + at, static_cast<std::size_t>(got - at));
      if (written < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno, so EIO stands in as the reason.
      if (written <= 0) CannotKeep(std::strerror(written < 0 ? errno : EIO));
      at += written;
    }
  }
}

}  // namespace zektrel
