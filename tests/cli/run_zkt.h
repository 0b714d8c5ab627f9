#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zektrel::test {

struct ZktRun {
  int status = -1;  // exit status, or -1 when zkt did not exit normally
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the most memory zkt held at once (resident set)
  // False when the peak above may not be zkt's own: zkt was killed before its relay reported,
  // or it held no more than the relay (tests/cli/peak_relay.cpp), whose size a forked program
  // starts from; zkt's own is then at most that.
  bool peakMeasured = false;
  bool killed = false;  // stopped after kZktRunLimit (status -1)
};

// How long RunZktBinary lets zkt run: far longer than any run of the tests takes, even under the
// sanitizers; a run still going then never ends.
inline constexpr std::chrono::seconds kZktRunLimit{300};

// Runs the real zkt binary with `args`, feeding `input` to its standard input. With `outputFile`
// its standard output goes to that file (such as /dev/full) instead of `out`.
ZktRun RunZktBinary(const std::vector<std::string>& args, const std::string& input = "",
                    const std::string& outputFile = "");

// Runs zkt with its standard error (and output) on a pseudo-terminal; returns what it wrote.
ZktRun RunZktOnTerminal(const std::vector<std::string>& args);

}  // namespace zektrel::test
