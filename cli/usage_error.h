#pragma once

#include <stdexcept>

namespace zektrel {

// The command line asks for something impossible; zkt answers with exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zektrel
