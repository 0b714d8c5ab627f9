/*
 * Collects outcomes that arrive in any order and prints them in input order, around a progress
 * line redrawn in place. The public methods take the mutex; the two progress helpers rely on their
 * caller holding it.
 */
#include "cli/batch_report.h"

#include <cstdio>

#include "cli/messages.h"
#include "cli/report.h"

namespace zektrel {

BatchReport::BatchReport(std::ostream& err, std::vector<std::string> names, bool progress)
    : err_(err), names_(std::move(names)), progress_(progress), outcomes_(names_.size()) {}

void BatchReport::Started(std::size_t index) {
  std::lock_guard lock(mutex_);
  current_ = names_[index];
  ShowProgress();
}

void BatchReport::Finished(std::size_t index, FileOutcome outcome) {
  std::lock_guard lock(mutex_);
  // The counters read the outcome before it is moved into its slot.
  failed_ = failed_ || outcome.error.has_value();
  ++(outcome.error ? failures_ : done_);
  if (outcome.textKept) ++textsKept_;
  outcomes_[index] = std::move(outcome);
  ClearProgress();
  // Prints the unbroken run of finished inputs: if input 1 ends before input 0, nothing appears
  // until 0 ends, then both do.
  for (; reported_ < outcomes_.size() && outcomes_[reported_]; ++reported_) {
    const FileOutcome& ready = *outcomes_[reported_];
    const std::string& name = names_[reported_];
    if (!ready.warnings.empty()) Report(err_, {name, kWarning, WarningsText(ready.warnings)});
    if (ready.error) Report(err_, {name, ready.error->text});
  }
  ShowProgress();
  err_.flush();
}

bool BatchReport::Close() {
  std::lock_guard lock(mutex_);
  if (progress_) {
    current_.clear();
    ShowProgress();
    err_ << '\n';
    err_.flush();
  }
  return failed_;
}

void BatchReport::ShowProgress() {
  if (!progress_) {
    return;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", elapsed.count());
  err_ << '\r' << done_ << '/' << names_.size() << " converted";
  if (failures_ > 0) err_ << ", " << failures_ << " failed";
  if (textsKept_ > 0)
    err_ << ", " << textsKept_ << (textsKept_ == 1 ? " text" : " texts") << " kept";
  err_ << "  " << seconds;
  if (!current_.empty()) {
    err_ << "  " << CaretNotation(current_);
  }
  // Erases what a longer earlier line left to the right.
  err_ << "\x1b[K" << std::flush;
}

void BatchReport::ClearProgress() {
  if (progress_) {
    err_ << "\r\x1b[K";
  }
}

}  // namespace zektrel
