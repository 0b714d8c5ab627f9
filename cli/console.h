#pragma once

#include <iosfwd>

namespace zektrel {

// Where a command writes: its results to `out`, errors, warnings and progress to `err`.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  bool outIsTerminal = false;
};

}  // namespace zektrel
