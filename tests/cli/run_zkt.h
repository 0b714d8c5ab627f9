#pragma once

#include <string>
#include <vector>

namespace zektrel::test {

struct ZktRun {
  int status = -1;  // exit status, or -1 when zkt did not exit normally
  std::string out;
  std::string err;
};

// Runs the real zkt binary with `args`, feeding `input` to its standard input. With `outputFile`
// its standard output goes to that file (such as /dev/full) instead of `out`.
ZktRun RunZktBinary(const std::vector<std::string>& args, const std::string& input = "",
                    const std::string& outputFile = "");

// Runs zkt with its standard error (and output) on a pseudo-terminal; returns what it wrote.
ZktRun RunZktOnTerminal(const std::vector<std::string>& args);

}  // namespace zektrel::test
