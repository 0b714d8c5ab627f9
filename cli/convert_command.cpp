#include "cli/convert_command.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <thread>

#include "cli/append_text.h"
#include "cli/batch_report.h"
#include "cli/convert_file.h"
#include "cli/output_plan.h"
#include "source/qt_image.h"
#include "source/source_picture.h"

namespace zektrel {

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
    try {
      text = ReadAppendText(*options.textFile);
    } catch (const AppendTextError& error) {
      console.err << "zkt: " << *options.textFile << ": " << error.what() << '\n';
      return 1;
    }
    if (const auto warning = text ? CutWarning(*text) : std::nullopt; warning && !options.quiet) {
      console.err << "zkt: " << *options.textFile << ": warning: " << *warning << '\n';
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
  // A decoder thread beside each job pays only while there are cores to spare; with every core
  // busy, rows are converted where they are decoded, still in that core's cache.
  const DecodeThread thread =
      2 * jobs <= std::thread::hardware_concurrency() ? DecodeThread::Second : DecodeThread::Same;
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      report.Started(i);
      const std::size_t input = plan.converted[i];
      report.Finished(
          i, ConvertFile(options.inputs[input], plan.outputs[input], options, text, thread));
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t j = 1; j < jobs; ++j) {
    workers.emplace_back(work);
  }
  work();
  workers.clear();
  return report.Close() ? 1 : 0;
}

}  // namespace zektrel
