#pragma once

#include <cstddef>
#include <streambuf>

namespace zektrel {

// std::cout written straight to descriptor 1, remembering why a write failed: the C library's
// own buffer forgets the reason by the time the program exits. Installed for its lifetime.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput();
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes what is buffered; the errno of the first write that failed, or 0.
  int Flush();

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  void WriteAll(const char* bytes, std::size_t count);

  std::streambuf* previous_;
  char buffer_[8192];
  int error_ = 0;
};

}  // namespace zektrel
