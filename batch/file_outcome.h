#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zektrel {

// What became of one input: its warnings, and the plain reason it failed, if it did.
struct FileOutcome {
  std::vector<std::string> warnings;
  std::optional<std::string> error;
  bool usage = false;  // the command line asked for what this input cannot give (a crop outside it)
};

}  // namespace zektrel
