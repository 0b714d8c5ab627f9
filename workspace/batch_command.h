#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/convert_options.h"
#include "workspace/window_port.h"

namespace zektrel {

// 一括変換 in the window: the pictures of a folder the user picks, or those dropped together,
// converted through batch/ exactly as `zkt convert` converts them with the same options, behind
// the window's progress dialog, and the summary with a line per failure.
class BatchCommand {
 public:
  explicit BatchCommand(WindowPort& window) : window_(window) {}

  // The source pictures of a folder the user picks, by name; none when cancelled or when the
  // folder has none (which the user is told, with the reason a folder cannot be listed).
  std::vector<std::string> AskPictures();
  // `options.inputs` converted, with `text` appended to each file.
  void Convert(ConvertOptions options, const std::optional<std::string>& text);

 private:
  WindowPort& window_;
};

}  // namespace zektrel
