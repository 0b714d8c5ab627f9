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
  // False when the test program itself held as much: the peak above is then the test's, and
  // zkt's own is at most that (under AddressSanitizer, whose test programs grow large).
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
