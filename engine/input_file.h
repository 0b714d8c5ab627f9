#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zektrel {

// The plain reason an input cannot be opened: "cannot be read: <the system's reason>", or "not a
// plain file (a FIFO)" and the like; the same words for a picture, a .zkt file and a text.
// systemError() is the system's error number (0: the path is no plain file), folder() whether it
// is a folder.
class InputFileError : public std::runtime_error {
 public:
  InputFileError(const std::string& reason, int systemError, bool folder = false)
      : std::runtime_error(reason), systemError_(systemError), folder_(folder) {}
  int systemError() const { return systemError_; }
  bool folder() const { return folder_; }

 private:
  int systemError_;
  bool folder_;
};

// A file open for reading, opened without ever waiting (a FIFO with no writer, a device): every
// input of the program is opened here. A plain file is always taken; a stream (a FIFO, a
// character device, a socket) only where asked, and then read as it comes. Throws
// InputFileError.
class InputFile {
 public:
  enum class Accept { PlainFile, PlainFileOrStream };
  explicit InputFile(const std::string& path, Accept accept = Accept::PlainFile);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int Descriptor() const { return fd_; }
  // A plain file's size when it was opened; 0 for a stream.
  std::int64_t Size() const { return size_; }
  // Whether a plain file was written since it was opened (its size or its modification time), so
  // that what is read long after the opening is still the file that was opened.
  bool ChangedSinceOpened() const;

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t modifiedAt_ = 0;  // st_mtim in nanoseconds when opened
};

// "cannot be read: <the system's reason for `error`>".
std::string UnreadableReason(int error);

}  // namespace zektrel
