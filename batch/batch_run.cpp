#include "batch/batch_run.h"

#include <algorithm>
#include <thread>

#include "batch/convert_file.h"
#include "source/qt_image.h"
#include "source/source_picture.h"

namespace zektrel {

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
        const SourceKind kind = SourceKindOf(input);
        return kind == SourceKind::Bmp || kind == SourceKind::Png;
      });
  if (usesQt && jobs > 1) PrepareQtImage();
  // A decoder thread beside each job pays only while there are cores to spare; with every core
  // busy, rows are converted where they are decoded, still in that core's cache.
  const DecodeThread thread =
      2 * jobs <= std::thread::hardware_concurrency() ? DecodeThread::Second : DecodeThread::Same;
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      if (stop != nullptr && stop->load()) return;
      started(i);
      const std::size_t input = plan.converted[i];
      finished(i, ConvertFile(inputs[input], plan.outputs[input], options, text, thread));
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t j = 1; j < jobs; ++j) {
    workers.emplace_back(work);
  }
  work();
}

}  // namespace zektrel
