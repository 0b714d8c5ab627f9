#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/file_outcome.h"

namespace zektrel {

// Reports a batch on standard error while jobs run at once: one line per warning and per
// failure, always in the order of the inputs (so the report does not depend on the number of
// jobs), and, when asked, one progress line that is rewritten in place: the inputs converted
// of all, those that failed, the texts kept, the time so far and the input begun last.
class BatchReport {
 public:
  BatchReport(std::ostream& err, std::vector<std::string> names, bool progress);

  // Both may be called from any job.
  void Started(std::size_t index);
  void Finished(std::size_t index, FileOutcome outcome);

  // Ends the progress line. Returns whether any input failed.
  bool Close();

 private:
  void ShowProgress();
  void ClearProgress();

  std::mutex mutex_;
  std::ostream& err_;
  const std::vector<std::string> names_;
  const bool progress_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::vector<std::optional<FileOutcome>> outcomes_;
  std::size_t reported_ = 0;  // outcomes_ before this index are printed
  std::size_t done_ = 0;      // converted
  std::size_t failures_ = 0;
  std::size_t textsKept_ = 0;  // of the .zkt files converted again
  std::string current_;
  bool failed_ = false;
};

}  // namespace zektrel
