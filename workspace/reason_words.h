#pragma once

#include <string>
#include <string_view>

namespace zektrel {

// The reasons the libraries give (zkt's words, after a file's name) beside the window's: one row
// per kind of fault, found by how zkt's words begin, in plain Japanese with what to do about it.
struct ReasonWords {
  std::string_view zkt;     // the start of the library's reason
  std::string_view window;  // the window's words for it
  bool keepsDetail;         // the library's words in parentheses follow the window's
};

// The window's words for `reason`; a reason of no row is shown as it is.
std::string WindowReason(std::string_view reason);

}  // namespace zektrel
