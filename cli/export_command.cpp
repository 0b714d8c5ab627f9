#include "cli/export_command.h"

#include <filesystem>
#include <ostream>

#include "cli/gray_png.h"
#include "cli/read_zkt.h"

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
  try {
    if (options.size > 0) {
      WriteGrayPng(output, contents->image, options.size, ProportionalHeight(options.size));
    } else {
      WriteGrayPng(output, contents->image, options.scale);
    }
  } catch (const PngWriteError& error) {
    console.err << "zkt: " << options.file << ": cannot write the output: " << output << " ("
                << error.what() << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace zektrel
