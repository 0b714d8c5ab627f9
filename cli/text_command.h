#pragma once

#include "cli/command.h"
#include "cli/options.h"

namespace zektrel {

// `zkt text`: the appended text of a .zkt file printed, replaced or removed.
class TextCommand : public ZktCommand {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(Console& console) override;

 private:
  TextOptions options_;
};

}  // namespace zektrel
