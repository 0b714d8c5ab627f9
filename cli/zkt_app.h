#pragma once

namespace zektrel {

// The whole of `zkt`: parses the command line, runs the command and returns the exit status
// (0 done, 1 some input failed, 2 bad usage).
int RunZkt(int argc, char** argv);

}  // namespace zektrel
