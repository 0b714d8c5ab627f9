/*
 * Carries out a conversion in stages: expand the inputs, plan the outputs, read the text to
 * append, create the folders, then convert and report. Checks that can refuse the whole run come
 * before the folders are created. The input paths and the names shown to the user are built as
 * parallel lists, so one index serves both. The status is 0 when all went well, 1 for failures and
 * 2 when a crop fell outside a picture.
 */
#include "cli/convert_command.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/batch_run.h"
#include "batch/output_plan.h"
#include "cli/append_text.h"
#include "cli/batch_report.h"
#include "cli/convert_command_line.h"
#include "cli/look_review.h"
#include "cli/messages.h"
#include "cli/output_folders.h"
#include "cli/report.h"
#include "cli/standard_input.h"
#include "cli/usage_error.h"
#include "source/picture_files.h"

namespace zektrel {
namespace {

// A failure that the command line could mend, told with the option that would.
void InZktWords(FileOutcome& outcome, const ConvertOptions& options) {
  // Expects outcome.error to be set. The crop is dereferenced unchecked, so a CropOutside fault
  // must only come from a run that was given a crop.
  if (outcome.error->fault == ConversionFault::TooSmall) {
    outcome.error->text = TooSmallForZkt(outcome.error->text);
  } else if (outcome.error->fault == ConversionFault::CropOutside) {
    const Crop& crop = *options.framing.crop;
    outcome.error->text = CropOutside(crop.x, crop.y, crop.width, outcome.error->text);
  }
}

}  // namespace

CLI::App* ConvertCommand::Define(CLI::App& app) { return DefineConvert(app, options_); }

int ConvertCommand::Run(Console& console) {
  // Works on a copy: the loop below reads the inputs from options_ while it rebuilds the list in
  // options.
  ConvertOptions options = options_;
  // The inputs as given, "-" read from standard input and, with -r, each folder's pictures.
  std::vector<std::string> shown;
  // Declared outside the loop so that a second "-" reuses the picture already read, and so that
  // the object lives until the conversions are over.
  std::optional<StandardInputPicture> standardInput;
  options.inputs.clear();
  bool noPictures = false;
  for (const std::string& input : options_.inputs) {
    // With an error code, is_directory returns false instead of throwing, so an input that cannot
    // be examined is passed on as a plain name.
    std::error_code error;
    if (input == "-") {
      if (options.output.empty()) throw UsageError(kStandardInputNeedsOutput);
      if (options.textFile == "-") throw UsageError(kStandardInputTwice);
      if (!standardInput) {
        try {
          standardInput.emplace();
        } catch (const std::runtime_error& e) {
          Report(console.err, {kStandardInputName, e.what()});
          return 1;
        }
      }
      options.inputs.push_back(standardInput->Path());
      shown.push_back(kStandardInputName);
    } else if (options.recursive && std::filesystem::is_directory(input, error)) {
      const std::vector<std::string> pictures = PicturesInTree(input);
      if (pictures.empty()) {
        // An empty folder does not stop the other inputs, but the run then ends with status 1 even
        // if they all succeed.
        Report(console.err, {input, kNoPicturesInFolder});
        noPictures = true;
      }
      options.inputs.insert(options.inputs.end(), pictures.begin(), pictures.end());
      shown.insert(shown.end(), pictures.begin(), pictures.end());
    } else {
      options.inputs.push_back(input);
      shown.push_back(input);
    }
  }
  if (options.inputs.empty()) return 1;
  if (options.scale != 1 && !options.preview && !options.previewOnly &&
      options.previewFolder.empty()) {
    throw UsageError(kScaleNeedsPreview);
  }
  ReviewLook(console.err, options.settings, options.framing, options.seed);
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
      // Every refused input is listed, not just the first.
      if (plan.refusals[i]) Report(console.err, {shown[i], plan.refusals[i]->text});
    }
    return 1;
  }

  std::optional<std::string> text;
  if (options.textFile) {
    std::optional<AppendText> read =
        ReadAppendTextOrReport(*options.textFile, console.err, true, options.substitute);
    // A missing result means the failure has already been reported. A file with no text left is no
    // failure: text simply stays empty.
    if (!read) return 1;
    text = std::move(read->text);
  }

  if (!CreateFolders(plan, console.err)) return 1;

  std::vector<std::string> names;
  // The report numbers only the planned conversions: with plan.converted holding 0 and 2, input 2
  // is reported under index 1. The indexes given to the callbacks below must be these positions.
  for (const std::size_t i : plan.converted) names.push_back(shown[i]);
  const std::size_t count = names.size();
  // The progress line uses terminal control codes, so it is left out when errors go to a file or a
  // pipe.
  BatchReport report(console.err, names, !options.quiet && count > 1 && console.errIsTerminal);
  // Atomic because the callbacks may run on several jobs at once.
  std::atomic<bool> usage = false;
  RunPlannedConversions(
      options.inputs, plan, options, text, [&](std::size_t i) { report.Started(i); },
      [&](std::size_t i, FileOutcome outcome) {
        if (outcome.error) {
          if (outcome.error->fault == ConversionFault::CropOutside) usage = true;
          // The rewording has to happen before the outcome is moved into the report.
          InZktWords(outcome, options);
        }
        report.Finished(i, std::move(outcome));
      });
  if (!report.Close()) return noPictures ? 1 : 0;
  // One crop outside its picture is enough for status 2, whatever else failed.
  return usage ? 2 : 1;
}

}  // namespace zektrel
