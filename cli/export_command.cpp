#include "cli/export_command.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "batch/gray_png.h"
#include "batch/output_plan.h"
#include "cli/option_values.h"
#include "cli/read_zkt.h"
#include "cli/report.h"
#include "datafile/replace_file.h"
#include "engine/file_path.h"

namespace zektrel {

CLI::App* ExportCommand::Define(CLI::App& app) {
  ExportOptions& o = options_;
  CLI::App* exportImage =
      app.add_subcommand("export", "Write the image of a .zkt file as an 8-bit gray PNG");
  exportImage->add_option("FILE", o.file, ".zkt file")->required()->type_name("FILE.zkt");
  exportImage
      ->add_option("-o,--output", o.output, "The PNG file (default: FILE with the extension .png)")
      ->type_name("OUT.png");
  CLI::Option* scale =
      exportImage->add_option("--scale", o.scale, "Each pixel becomes N x N pixels, 1 to 32")
          ->transform(WholeNumber(1, kMaxScale))
          ->type_name("N")
          ->capture_default_str();
  exportImage
      ->add_option("--size", o.size,
                   "Make the PNG N pixels wide and as high as keeps the shape, 1 to 4096 (the "
                   "desktop's thumbnails)")
      ->transform(WholeNumber(1, LevelImage::kWidth * kMaxScale))
      ->type_name("N")
      ->excludes(scale);
  exportImage->add_flag("-f,--force", o.force, "Replace an existing PNG file");
  return exportImage;
}

int ExportCommand::Run(Console& console) {
  const ExportOptions& options = options_;
  const std::optional<ZektrelContents> contents = ReadZktOrReport(options.file, console.err);
  if (!contents) {
    return 1;
  }
  const std::string output =
      !options.output.empty() ? options.output : ReplaceExtension(options.file, kPngExtension);
  const std::optional<FileIdentity> input = IdentifyFile(options.file);
  if (input && IdentifyFile(output) == input) {
    Report(console.err, {options.file, OutputIsInput(output)});
    return 1;
  }
  try {
    const std::string png =
        options.size > 0 ? GrayPng(contents->image, options.size, ProportionalHeight(options.size))
                         : GrayPng(contents->image, options.scale);
    ReplaceFile(output, png, options.force ? Existing::Replace : Existing::Keep);
  } catch (const PngWriteError& error) {
    Report(console.err, {options.file, OutputFailure(output, error.what())});
    return 1;
  } catch (const FileWriteError& error) {
    Report(console.err, {options.file, OutputFailure(error)});
    return 1;
  }
  return 0;
}

}  // namespace zektrel
