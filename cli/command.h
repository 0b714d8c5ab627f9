#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"

namespace CLI {
class App;
}

namespace zektrel {

// One of zkt's commands: its options on its own subcommand, bound to the object's members, and
// what it does with them once the command line is parsed. A new command is a class like this
// and its row in ZktCommands (cli/commands.cpp); help, the manual and the completions read it.
class ZktCommand {
 public:
  virtual ~ZktCommand() = default;

  // Adds the command to `app` (app.add_subcommand with its name and summary) with its options.
  virtual CLI::App* Define(CLI::App& app) = 0;

  // Carries the command out: the exit status (0 done, 1 some file failed). Throws UsageError
  // for a command line it cannot carry out.
  virtual int Run(Console& console) = 0;
};

// zkt's commands, in the order help lists them.
std::vector<std::unique_ptr<ZktCommand>> ZktCommands();

}  // namespace zektrel
