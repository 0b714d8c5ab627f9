#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "datafile/replace_file.h"
#include "datafile/zektrel_format.h"
#include "engine/image.h"
#include "engine/input_file.h"

namespace zektrel {

// The extension of the files, and the one the window and zkt give their outputs.
inline constexpr char kZektrelExtension[] = ".zkt";

// The plain words for these failures, as `zkt` and the window both give them.
inline constexpr char kZektrelUnreadableReason[] = "cannot be read";
inline constexpr char kZektrelWriteReason[] = "cannot write the output";

// The file cannot be opened for reading: the opener's own fault (its plain reason, the system's
// error number, whether the path is a folder), told apart from a .zkt file's other faults.
class ZektrelOpenError : public InputFileError {
 public:
  using InputFileError::InputFileError;
};

// The file cannot be written; whatever stood at the path before is left as it was. code() says
// why the system refused (no space left, a read-only file system, a folder in the way).
class ZektrelWriteError : public std::runtime_error {
 public:
  ZektrelWriteError(const std::string& what, std::error_code code)
      : std::runtime_error(what), code_(code) {}
  std::error_code code() const { return code_; }
  // The plain reason: "cannot write the output (why)".
  std::string reason() const {
    return std::string(kZektrelWriteReason) + " (" + code_.message() + ")";
  }

 private:
  std::error_code code_;
};

// Reads a ".zkt" file, never more of it than the format uses. Throws ZektrelOpenError (also for a
// path that opens but cannot be read at all, such as a folder) or ZektrelFormatError; once the
// header is accepted reading cannot fail (missing pixels are white, a missing text is no text).
ZektrelContents ReadZektrel(const std::string& path);

// Writes `image` and, when given, `text` (code page 932 bytes) to `path` as ReplaceFile does:
// a file there is replaced only once every byte is written, and only when `existing` allows it.
// The text ends before its first zero byte and is cut to the last whole character within 1,276
// bytes. Throws ZektrelWriteError.
void WriteZektrel(const std::string& path, const LevelImage& image,
                  const std::optional<std::string>& text, Existing existing = Existing::Replace);

}  // namespace zektrel
