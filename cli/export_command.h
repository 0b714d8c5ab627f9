#pragma once

#include "cli/command.h"
#include "cli/options.h"

namespace zektrel {

// `zkt export`: the image of a .zkt file as an 8-bit gray PNG.
class ExportCommand : public ZktCommand {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(Console& console) override;

 private:
  ExportOptions options_;
};

}  // namespace zektrel
