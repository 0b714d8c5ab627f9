// ﾌｧｲﾙ → 画像として書き出す: the converted image as a PNG, through batch/'s gray PNG as zkt export.
#include <string>

#include "batch/gray_png.h"
#include "batch/output_plan.h"
#include "datafile/replace_file.h"
#include "engine/file_path.h"
#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {

void Workspace::ExportImage(int scale) {
  if (!converted_) {
    window_.ShowMessage(kNothingToExportMessage, "");
    return;
  }
  std::string folder;
  std::string name;
  if (!currentFile_.empty()) {
    folder = PathFolder(currentFile_);
    name = ReplaceExtension(PathFileName(currentFile_), kPngExtension);
  }
  const std::optional<std::string> path = window_.AskExportFile(folder, name);
  if (!path) return;
  if (sourceFile_ && IdentifyFile(*path) == sourceFile_) {
    window_.ShowMessage(kSaveOverSourceMessage, "");
    return;
  }
  Existing existing = Existing::Keep;
  if (IsRegularFile(*path)) {
    if (!window_.AskReplace(*path)) return;
    existing = Existing::Replace;
  }
  const std::string shown(PathFileName(*path));
  try {
    ReplaceFile(*path, GrayPng(*converted_, scale), existing);
  } catch (const FileWriteError& error) {
    window_.ShowMessage(kExportFailedMessage,
                        shown + ": " + WindowWords(WriteFailure(error.path(), error.code())));
    return;
  } catch (const PngWriteError& error) {
    window_.ShowMessage(kExportFailedMessage,
                        shown + ": " + WindowWords(OutputFailure(*path, error.what())));
    return;
  }
  window_.ShowStatus(kExportedStatus + shown);
}

}  // namespace zektrel
