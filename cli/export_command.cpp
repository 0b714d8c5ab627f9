/*
 * Turns one .zkt file into a PNG. The whole PNG is built in memory before the output is touched,
 * so a failure to encode it leaves an existing file alone. Failures are reported under the input's
 * name and give status 1.
 */
#include "cli/export_command.h"

#include <ostream>

#include "batch/gray_png.h"
#include "batch/output_plan.h"
#include "cli/read_zkt.h"
#include "cli/report.h"
#include "datafile/replace_file.h"
#include "engine/file_path.h"

namespace zektrel {

int RunExport(const ExportOptions& options, Console& console) {
  const std::optional<ZektrelContents> contents = ReadZktOrReport(options.file, console.err);
  if (!contents) {
    return 1;
  }
  const std::string output =
      !options.output.empty() ? options.output : ReplaceExtension(options.file, kPngExtension);
  // Two empty optionals compare equal, so without the test of input two paths that cannot be
  // identified would count as one file.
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
