#include "batch/batch_run.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <thread>

#include "batch/convert_file.h"
#include "batch/machine.h"
#include "batch/memory_admission.h"
#include "source/idle_cores.h"
#include "source/qt_image.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// What a job holds besides its picture: the stack, a ring of rows, the output, Qt's own.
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

}  // namespace

void RunPlannedConversions(const std::vector<std::string>& inputs, const OutputPlan& plan,
                           const ConvertOptions& options, const std::optional<std::string>& text,
                           const std::function<void(std::size_t)>& started,
                           const std::function<void(std::size_t, FileOutcome)>& finished,
                           const std::atomic<bool>* stop) {
  const std::size_t count = plan.converted.size();
  if (count == 0) return;
  const std::size_t jobs = std::min<std::size_t>(std::max(options.jobs, 1), count);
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
  const CoreShare share = ShareOfCores(static_cast<int>(jobs), UsableProcessors());
  // Jobs start only while what they need fits: a batch of large pictures waits instead of
  // asking the machine for more than it has.
  const std::int64_t available = AvailableMemory();
  MemoryAdmission admission(options.maxMemory > 0 ? options.maxMemory
                            : available > 0       ? available / 2
                                                  : std::numeric_limits<std::int64_t>::max());
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      if (stop != nullptr && stop->load()) return;
      const std::size_t input = plan.converted[i];
      const MemoryAdmission::Ticket ticket =
          admission.Admit(jobs > 1 ? ExpectedPeak(inputs[input]) : 0);
      started(i);
      finished(i, ConvertFile(inputs[input], plan.outputs[input], options, text, share));
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t j = 1; j < jobs; ++j) {
    workers.emplace_back(work);
  }
  work();
}

}  // namespace zektrel
