#include "batch/batch_run.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

#include "batch/convert_file.h"
#include "batch/memory_admission.h"
#include "source/machine.h"
#include "source/qt_image.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// What a job holds besides its picture: the stack, a ring of rows, the output, Qt's own, and what
// its thread's allocator keeps from the job before (PrepareAllocatorForJobs).
constexpr std::int64_t kJobBytes = std::int64_t{16} << 20;

// The most memory converting `input` is expected to take, from its header alone; a file that
// will be refused takes little.
std::int64_t ExpectedPeak(const std::string& input) {
  try {
    return kJobBytes + EstimateSource(input).streamedBytes;
  } catch (const SourceLoadError&) {
    return kJobBytes;
  }
}

// Runs inputs of plan.converted on `jobs` threads, each input with `share` of the cores.
class Wave {
 public:
  Wave(const std::vector<std::string>& inputs, const OutputPlan& plan,
       const ConvertOptions& options, const std::optional<std::string>& text,
       const std::function<void(std::size_t)>& started,
       const std::function<void(std::size_t, FileOutcome)>& finished, const std::atomic<bool>* stop,
       MemoryAdmission& admission)
      : inputs_(inputs),
        plan_(plan),
        options_(options),
        text_(text),
        started_(started),
        finished_(finished),
        stop_(stop),
        admission_(admission) {}

  // Positions first .. end - 1 of plan.converted.
  void Run(std::size_t first, std::size_t end, std::size_t jobs, CoreShare share) {
    std::atomic<std::size_t> next = first;
    auto work = [&] {
      for (std::size_t i = next++; i < end; i = next++) {
        if (stop_ != nullptr && stop_->load()) return;
        const std::size_t input = plan_.converted[i];
        const MemoryAdmission::Ticket ticket =
            admission_.Admit(jobs > 1 ? ExpectedPeak(inputs_[input]) : 0);
        started_(i);
        finished_(i,
                  ConvertFile(inputs_[input], plan_.outputs[input], options_, text_, share, stop_));
      }
    };
    std::vector<std::jthread> workers;
    try {
      for (std::size_t j = 1; j < jobs; ++j) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads (a limit on processes or on address space): those made do the work.
    }
    work();
  }

 private:
  const std::vector<std::string>& inputs_;
  const OutputPlan& plan_;
  const ConvertOptions& options_;
  const std::optional<std::string>& text_;
  const std::function<void(std::size_t)>& started_;
  const std::function<void(std::size_t, FileOutcome)>& finished_;
  const std::atomic<bool>* stop_;
  MemoryAdmission& admission_;
};

}  // namespace

void RunPlannedConversions(const std::vector<std::string>& inputs, const OutputPlan& plan,
                           const ConvertOptions& options, const std::optional<std::string>& text,
                           const std::function<void(std::size_t)>& started,
                           const std::function<void(std::size_t, FileOutcome)>& finished,
                           const std::atomic<bool>* stop) {
  const std::size_t count = plan.converted.size();
  if (count == 0) return;
  // Jobs start only while what they need fits: a batch of large pictures waits instead of
  // asking the machine for more than it has.
  const std::int64_t available = AvailableMemory();
  const std::int64_t budget = options.maxMemory > 0 ? options.maxMemory
                              : available > 0       ? available / 2
                                                    : std::numeric_limits<std::int64_t>::max();
  MemoryAdmission admission(budget);
  PrepareAllocatorForJobs();
  // More jobs than the budget ever lets run at once would only wait.
  const std::size_t jobs = std::min<std::size_t>(
      {static_cast<std::size_t>(std::max(options.jobs, 1)), count,
       static_cast<std::size_t>(std::max<std::int64_t>(budget / kJobBytes, 1))});
  // Qt's image code must take this thread, which outlives the workers, for its main thread.
  const bool usesQt =
      options.preview || std::any_of(inputs.begin(), inputs.end(), [](const std::string& input) {
        const SourceFormat* format = SourceFormatOf(input);
        return format == nullptr || format->decoder->usesQt;
      });
  if (usesQt && jobs > 1) PrepareQtImage();

  // Each job has its share of the cores: with cores to spare, a decoder thread beside it or
  // several decoders on one picture; with every core busy, one decoder, whose rows are converted
  // where they are decoded, still in that core's cache.
  Wave wave(inputs, plan, options, text, started, finished, stop, admission);
  const int cores = UsableProcessors();
  // On a machine whose other work leaves every job a core (a stray task aside), the jobs run in
  // waves. The inputs that would make the last, partial one (2 of 32 on 15 jobs, while 13 cores
  // wait) go first instead, each with several decoders on the idle cores: at the end their
  // decoders would start while the wave before them still kept every core busy. With fewer cores
  // idle there are no waves, and they keep their place.
  const std::size_t partial = count > jobs ? count % jobs : 0;
  const std::size_t first =
      partial > 0 && ShareOfCores(1, cores).idle + 1 >= static_cast<int>(jobs) ? partial : 0;
  if (first > 0) wave.Run(0, first, first, ShareOfCores(static_cast<int>(first), cores));
  wave.Run(first, count, jobs, ShareOfCores(static_cast<int>(jobs), cores));
}

}  // namespace zektrel
