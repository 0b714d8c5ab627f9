#pragma once

#include <string>

namespace zektrel {

// The picture `zkt convert -` reads from standard input, kept in a temporary file of its own
// (removed with this object) so that it is read as every other input is.
class StandardInputPicture {
 public:
  StandardInputPicture();  // throws std::runtime_error with the reason
  ~StandardInputPicture();
  StandardInputPicture(const StandardInputPicture&) = delete;
  StandardInputPicture& operator=(const StandardInputPicture&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace zektrel
