/*
 * Writes the images of .zkt files as gray PNGs. Define binds the command line to the options, and
 * Run plans every output before Export handles the files one after another. Refused outputs or
 * folders that cannot be created end the run before any PNG is written; after that, a failing file
 * is reported, the rest still go ahead and the status becomes 1.
 */
#include "cli/export_command.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "batch/gray_png.h"
#include "batch/output_plan.h"
#include "cli/messages.h"
#include "cli/option_values.h"
#include "cli/output_folders.h"
#include "cli/read_zkt.h"
#include "cli/report.h"
#include "cli/usage_error.h"
#include "datafile/replace_file.h"
#include "engine/file_path.h"

namespace zektrel {

namespace {

// One file's PNG; false when it failed, which is one line on standard error.
bool Export(const std::string& file, const std::string& output, const ExportOptions& options,
            Console& console) {
  const std::optional<ZektrelContents> contents = ReadZktOrReport(file, console.err);
  // The reader has already reported the reason, so nothing more is printed.
  if (!contents) return false;
  // -f replaces a PNG only where zkt wrote it: never the picture the file was made from.
  if (options.force && ExistingOutput(output) && !IsZektrelPng(output)) {
    Report(console.err, {file, NotAnEarlierOutput(output, kExportElsewhere).text});
    return false;
  }
  try {
    // A size of 0 stands for no --size, which the option's lower bound of 1 keeps free for that.
    // The PNG is complete in memory before ReplaceFile is called, so a failed encoding leaves an
    // existing output alone.
    const std::string png =
        options.size > 0 ? GrayPng(contents->image, options.size, ProportionalHeight(options.size))
                         : GrayPng(contents->image, options.scale);
    ReplaceFile(output, png, options.force ? Existing::Replace : Existing::Keep);
  } catch (const PngWriteError& error) {
    Report(console.err, {file, OutputFailure(output, error.what()).text});
    return false;
  } catch (const FileWriteError& error) {
    Report(console.err, {file, OutputFailure(error).text});
    return false;
  }
  return true;
}

}  // namespace

CLI::App* ExportCommand::Define(CLI::App& app) {
  ExportOptions& o = options_;
  CLI::App* exportImage =
      app.add_subcommand("export", "Write the image of .zkt files as 8-bit gray PNGs");
  exportImage->add_option("FILE", o.files, ".zkt files")->required()->type_name("FILE.zkt");
  exportImage
      ->add_option("-o,--output", o.output,
                   "The folder for the PNGs, or the PNG of the one file (as convert's -o, with "
                   ".png). Default: beside each file")
      ->type_name("PATH");
  CLI::Option* scale =
      exportImage->add_option("--scale", o.scale, "Each pixel becomes N × N pixels, 1 to 32")
          ->transform(WholeNumber(1, kMaxScale))
          ->type_name("N")
          ->capture_default_str();
  // The widest PNG is the same either way: 128 pixels at the largest scale, 32, make 4096.
  exportImage
      ->add_option("--size", o.size,
                   "Make the PNG N pixels wide and as high as keeps the shape, 1 to 4096 (the "
                   "desktop's thumbnails)")
      ->transform(WholeNumber(1, LevelImage::kWidth * kMaxScale))
      ->type_name("N")
      ->excludes(scale);
  exportImage->add_flag("-f,--force", o.force,
                        "Replace existing PNGs, where zkt wrote them (never another picture)");
  return exportImage;
}

int ExportCommand::Run(Console& console) {
  const ExportOptions& options = options_;
  OutputPlan plan;
  try {
    plan = PlanOutputs(options.files, options.output, {.extension = kPngExtension});
  } catch (const OutputFileForSeveral& error) {
    throw UsageError(OutputFileForSeveralInputs(options.output, error.exists));
  } catch (const UnusableOutput& error) {
    throw UsageError(error.what());
  }
  // Every refusal is shown, not just the first, and one is enough to keep the whole batch from
  // starting.
  if (plan.Refused()) {
    for (std::size_t i = 0; i < options.files.size(); ++i) {
      if (plan.refusals[i]) Report(console.err, {options.files[i], plan.refusals[i]->text});
    }
    return 1;
  }
  if (!CreateFolders(plan, console.err)) return 1;
  int status = 0;
  // These are positions in the list of inputs, which also index plan.outputs; the member named zkt
  // holds the PNG's path here.
  for (const std::size_t i : plan.converted) {
    if (!Export(options.files[i], plan.outputs[i].zkt.string(), options, console)) status = 1;
  }
  return status;
}

}  // namespace zektrel
