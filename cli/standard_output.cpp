/*
 * Takes the place of std::cout's buffer, gathers output in a fixed array and writes it to the
 * descriptor. The first error is kept and later output is dropped. Writing through the stream goes
 * on as if it had succeeded, and the error shows only through Flush and sync.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace zektrel {

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(this)) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutput::~StandardOutput() {
  Flush();
  std::cout.rdbuf(previous_);
}

int StandardOutput::Flush() {
  WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_, buffer_ + sizeof buffer_);
  return error_;
}

int StandardOutput::overflow(int c) {
  Flush();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize StandardOutput::xsputn(const char* bytes, std::streamsize count) {
  // A block that does not fit even an emptied buffer is written directly, after the older bytes so
  // that the order holds: 10000 bytes skip the 8192-byte array.
  if (count > epptr() - pptr()) {
    Flush();
    if (count > epptr() - pptr()) {
      WriteAll(bytes, static_cast<std::size_t>(count));
      return count;
    }
  }
  std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
  pbump(static_cast<int>(count));
  return count;
}

int StandardOutput::sync() { return Flush() == 0 ? 0 : -1; }

void StandardOutput::WriteAll(const char* bytes, std::size_t count) {
  // After one failure the rest goes nowhere: the run has failed already.
  while (count > 0 && error_ == 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so EIO stands for it and the loop ends.
      error_ = written < 0 ? errno : EIO;
      break;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace zektrel
