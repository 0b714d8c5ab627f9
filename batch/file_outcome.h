#pragma once

#include <optional>
#include <vector>

#include "batch/conversion_faults.h"
#include "source/picture_faults.h"

namespace zektrel {

// What became of one input: its warnings, each of its kind (damage or a notice, by its row's
// weight), and the reason it failed, if it did.
struct FileOutcome {
  std::vector<PictureReason> warnings;
  std::optional<ConversionReason> error;
  bool textKept = false;  // the text of the .zkt file it replaced is kept
  bool stopped = false;   // the batch was stopped part way through it: nothing written, no error
};

}  // namespace zektrel
