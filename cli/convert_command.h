#pragma once

#include "batch/convert_options.h"
#include "cli/command.h"

namespace zektrel {

// `zkt convert`: every input in turn on `jobs` threads; 0 when every input was converted, 1 when
// any failed.
class ConvertCommand : public ZktCommand {
 public:
  CLI::App* Define(CLI::App& app) override;
  int Run(Console& console) override;

 private:
  ConvertOptions options_;
};

}  // namespace zektrel
