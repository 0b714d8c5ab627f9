#include "cli/convert_command.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <ostream>
#include <system_error>
#include <thread>

#include "cli/append_text.h"
#include "cli/batch_report.h"
#include "cli/convert_file.h"
#include "cli/machine.h"
#include "cli/memory_admission.h"
#include "cli/output_plan.h"
#include "source/idle_cores.h"
#include "source/qt_image.h"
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

int RunConvert(const ConvertOptions& options, Console& console) {
  const OutputPlan plan = PlanOutputs(options.inputs, options.output, options.preview);
  if (plan.Refused()) {
    // Nothing is written: the user mends the names and runs again.
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
      if (plan.refusals[i])
        console.err << "zkt: " << options.inputs[i] << ": " << *plan.refusals[i] << '\n';
    }
    return 1;
  }

  std::optional<std::string> text;
  if (options.textFile) {
    AppendText read;
    try {
      read = ReadAppendText(*options.textFile);
    } catch (const AppendTextError& error) {
      console.err << "zkt: " << *options.textFile << ": " << error.what() << '\n';
      return 1;
    }
    text = std::move(read.text);
    if (read.warning && !options.quiet) {
      console.err << "zkt: " << *options.textFile << ": warning: " << *read.warning << '\n';
    }
  }

  if (!plan.folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(plan.folder, error);
    if (error) {
      console.err << "zkt: " << plan.folder.string() << ": cannot create the folder\n";
      return 1;
    }
  }

  std::vector<std::string> names;
  for (const std::size_t i : plan.converted) names.push_back(options.inputs[i]);
  const std::size_t count = names.size();
  BatchReport report(console.err, names, !options.quiet && count > 1 && console.errIsTerminal,
                     !options.quiet);
  const std::size_t jobs = std::min<std::size_t>(std::max(options.jobs, 1), count);
  // Qt's image code must take this thread, which outlives the workers, for its main thread.
  const bool usesQt =
      options.preview ||
      std::any_of(options.inputs.begin(), options.inputs.end(), [](const std::string& input) {
        const SourceKind kind = SourceKindOf(input);
        return kind == SourceKind::Bmp || kind == SourceKind::Png;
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
  std::atomic<bool> usage = false;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      const MemoryAdmission::Ticket ticket =
          admission.Admit(jobs > 1 ? ExpectedPeak(options.inputs[i]) : 0);
      report.Started(i);
      const std::size_t input = plan.converted[i];
      FileOutcome outcome =
          ConvertFile(options.inputs[input], plan.outputs[input], options, text, share);
      if (outcome.usage) usage = true;
      report.Finished(i, std::move(outcome));
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t j = 1; j < jobs; ++j) {
    workers.emplace_back(work);
  }
  work();
  workers.clear();
  if (!report.Close()) return 0;
  return usage ? 2 : 1;
}

}  // namespace zektrel
