#pragma once

#include "cli/options.h"

namespace CLI {
class App;
}

namespace zektrel {

// What the command line sets, one member per command.
struct ZktOptions {
  ConvertOptions convert;
  InfoOptions info;
  ExportOptions exportImage;
  TextOptions text;
  PresetsOptions presets;
};

// zkt's whole command line on `app`: its commands, their options, descriptions and named values,
// bound to `options`. RunZkt parses with it; zkt_docs walks it to write the manual page and the
// shell completions, so both always list the options zkt has.
void DefineZkt(CLI::App& app, ZktOptions& options);

// The whole of `zkt`: parses the command line, runs the command and returns the exit status
// (0 done, 1 some input failed, 2 bad usage).
int RunZkt(int argc, char** argv);

}  // namespace zektrel
