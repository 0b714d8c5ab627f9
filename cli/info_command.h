#pragma once

#include "cli/command.h"
#include "cli/options.h"

namespace zektrel {

// `zkt info`: the header and the text of each .zkt file.
class InfoCommand : public ZktCommand {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(Console& console) override;

 private:
  InfoOptions options_;
};

}  // namespace zektrel
