#include "cli/convert_command.h"

#include <atomic>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

#include "batch/batch_run.h"
#include "batch/output_plan.h"
#include "cli/append_text.h"
#include "cli/batch_report.h"
#include "cli/convert_command_line.h"
#include "cli/messages.h"
#include "cli/output_folders.h"
#include "cli/report.h"
#include "cli/usage_error.h"
#include "engine/setting_tables.h"
#include "engine/settings_check.h"

namespace zektrel {
namespace {

// A failure that the command line could mend, told with the option that would.
void InZktWords(FileOutcome& outcome, const ConvertOptions& options) {
  if (outcome.failure == FileOutcome::Failure::TooSmall) {
    outcome.error = TooSmallForZkt(*outcome.error);
  } else if (outcome.failure == FileOutcome::Failure::CropOutside) {
    const Crop& crop = *options.framing.crop;
    outcome.error = CropOutside(crop.x, crop.y, crop.width, *outcome.error);
  }
}

// The level method as a user names it on the command line.
std::string LevelsName(LevelMethod method) {
  return "-l " + std::string(kLevelMethods.RowOf(method).label.name);
}

}  // namespace

CLI::App* ConvertCommand::Define(CLI::App& app) { return DefineConvert(app, options_); }

int ConvertCommand::Run(Console& console) {
  const ConvertOptions& options = options_;
  if (options.scale != 1 && !options.preview && !options.previewOnly &&
      options.previewFolder.empty()) {
    throw UsageError(kScaleNeedsPreview);
  }
  const SettingsReview review = ReviewSettings(options.settings, options.framing, options.seed);
  if (review.refusal) throw UsageError(RefusedSettings(*review.refusal));
  for (const UnusedSetting& unused : review.unused) {
    Report(console.err, {kWarning, NoEffect(unused, LevelsName(options.settings.levelMethod))});
  }
  OutputPlan plan;
  try {
    plan = PlanOutputs(options.inputs, options.output,
                       {.preview = options.preview,
                        .previewFolder = options.previewFolder,
                        .previewOnly = options.previewOnly});
  } catch (const OutputFileForSeveral& error) {
    throw UsageError(OutputFileForSeveralInputs(options.output, error.exists));
  } catch (const UnusableOutput& error) {
    throw UsageError(error.what());
  }
  if (plan.Refused()) {
    // Nothing is written: the user mends the names and runs again.
    for (std::size_t i = 0; i < options.inputs.size(); ++i) {
      if (plan.refusals[i]) Report(console.err, {options.inputs[i], *plan.refusals[i]});
    }
    return 1;
  }

  std::optional<std::string> text;
  if (options.textFile) {
    std::optional<AppendText> read =
        ReadAppendTextOrReport(*options.textFile, console.err, true, options.substitute);
    if (!read) return 1;
    text = std::move(read->text);
  }

  if (!CreateFolders(plan, console.err)) return 1;

  std::vector<std::string> names;
  for (const std::size_t i : plan.converted) names.push_back(options.inputs[i]);
  const std::size_t count = names.size();
  BatchReport report(console.err, names, !options.quiet && count > 1 && console.errIsTerminal);
  std::atomic<bool> usage = false;
  RunPlannedConversions(
      options.inputs, plan, options, text, [&](std::size_t i) { report.Started(i); },
      [&](std::size_t i, FileOutcome outcome) {
        if (outcome.error) {
          if (outcome.failure == FileOutcome::Failure::CropOutside) usage = true;
          InZktWords(outcome, options);
        }
        report.Finished(i, std::move(outcome));
      });
  if (!report.Close()) return 0;
  return usage ? 2 : 1;
}

}  // namespace zektrel
