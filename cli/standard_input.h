#pragma once

#include <string>

#include "datafile/replace_file.h"

namespace zektrel {

// The picture `zkt convert -` reads from standard input, kept in a scratch file of its own (gone
// with this object, and unnamed where the system allows, so that a killed run leaves nothing) so
// that it is read as every other input is.
class StandardInputPicture {
 public:
  StandardInputPicture();  // throws std::runtime_error with the reason

  const std::string& Path() const { return file_.Path(); }

 private:
  ScratchFile file_;
};

}  // namespace zektrel
