#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "cli/command.h"

namespace CLI {
class App;
}

namespace zektrel {

// zkt's whole command line on `app`: the program's own options and each of `commands` (their
// options, descriptions and named values, bound to the command objects), each paired with the
// subcommand it defined. RunZkt parses with it; zkt_docs walks it to write the manual page and
// the shell completions, so both always list the options zkt has.
std::vector<std::pair<CLI::App*, ZktCommand*>> DefineZkt(
    CLI::App& app, const std::vector<std::unique_ptr<ZktCommand>>& commands);

// The whole of `zkt`: parses the command line, runs the command and returns the exit status
// (0 done, 1 some input failed, 2 bad usage).
int RunZkt(int argc, char** argv);

}  // namespace zektrel
