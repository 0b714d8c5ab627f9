#include "cli/export_command.h"

#include <filesystem>
#include <ostream>

#include "batch/gray_png.h"
#include "batch/output_plan.h"
#include "cli/read_zkt.h"
#include "datafile/replace_file.h"

namespace zektrel {

int RunExport(const ExportOptions& options, Console& console) {
  const std::optional<ZektrelContents> contents = ReadZktOrReport(options.file, console.err);
  if (!contents) {
    return 1;
  }
  const std::string output =
      !options.output.empty()
          ? options.output
          : std::filesystem::path(options.file).replace_extension(".png").string();
  const std::optional<FileIdentity> input = IdentifyFile(options.file);
  if (input && IdentifyFile(output) == input) {
    console.err << "zkt: " << options.file << ": output is an input: " << output << '\n';
    return 1;
  }
  try {
    const std::string png =
        options.size > 0 ? GrayPng(contents->image, options.size, ProportionalHeight(options.size))
                         : GrayPng(contents->image, options.scale);
    ReplaceFile(output, png, options.force ? Existing::Replace : Existing::Keep);
  } catch (const PngWriteError& error) {
    console.err << "zkt: " << options.file << ": cannot write the output: " << output << " ("
                << error.what() << ")\n";
    return 1;
  } catch (const FileWriteError& error) {
    console.err << "zkt: " << options.file << ": " << OutputFailure(error) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace zektrel
