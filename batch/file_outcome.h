#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zektrel {

// What became of one input: its warnings, and the plain reason it failed, if it did.
struct FileOutcome {
  // Failures a front end words its own way (zkt names the option that would help).
  enum class Failure {
    Other,
    TooSmall,     // smaller than the screen, and not fitted
    CropOutside,  // the command line's crop does not lie inside this picture: a usage error
  };
  std::vector<std::string> warnings;
  std::optional<std::string> error;
  Failure failure = Failure::Other;  // which, when `error` is set
  bool textKept = false;             // the text of the .zkt file it replaced is kept
  bool stopped = false;  // the batch was stopped part way through it: nothing written, no error
};

}  // namespace zektrel
