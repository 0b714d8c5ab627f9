#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "source/picture_faults.h"

namespace zektrel {

// Every kind of failure of one conversion beside the picture's own: the picture that loads but
// cannot be converted, and its outputs. Each is one row of kConversionFaults.
enum class ConversionFault {
  Picture,             // the picture's reading failed: the reason's PictureFault says why
  EmptyPicture,        // a name that says a picture format, and no bytes
  TooSmall,            // smaller than the screen, and not fitted
  CropOutside,         // the crop asked for does not lie inside this picture
  OutputExists,        // an output is there already and may not be replaced
  OutputIsInput,       // an output would be written over an input
  SameOutput,          // two inputs would be written to one output
  PreviewIsOutput,     // the preview's path is the .zkt file's
  NoPreviewBeside,     // the output is a device or FIFO, with no folder for a preview
  NotAnEarlierOutput,  // a PNG there that this program did not write
  NoSpace,             // the disk is full (or the user's quota)
  NoWriteRights,       // not allowed to write there (rights, a read-only disk)
  NoFolder,            // the output's folder is not there
  FileInTheWay,        // a file stands where a folder must be made
  FolderInTheWay,      // a folder stands where the output goes
  CannotWrite,         // the system refused the write for another reason
  NotAZkt,             // a .zkt file to read whose header is no .zkt file's
  ZktCutShort,         // a .zkt file to read that ends before its pixels do
  OutOfMemory,         // the conversion ran out of memory
  Other,               // anything else, in its own words
};

struct ConversionFaultRow {
  ConversionFault fault;
  FaultWords words;  // for Picture, the picture's own row words it
};

// The rows, one per ConversionFault, in its order.
std::span<const ConversionFaultRow> ConversionFaultRows();
const ConversionFaultRow& RowOf(ConversionFault fault);

// One failed conversion in both front ends' words: zkt's `text`, the window's `detail` (a path,
// the system's words), and for the picture's own failures its reason.
struct ConversionReason {
  ConversionFault fault = ConversionFault::Other;
  std::string text;
  std::string detail;
  PictureReason picture{};  // when fault is Picture
  std::string path{};       // a folder that could not be made (CreateOutputFolders)

  ConversionReason() = default;
  ConversionReason(ConversionFault fault, std::string text, std::string detail = {})
      : fault(fault), text(std::move(text)), detail(std::move(detail)) {}
  explicit ConversionReason(PictureReason reason)
      : fault(ConversionFault::Picture), text(reason.text), picture(std::move(reason)) {}
};

std::string WindowWords(const ConversionReason& reason);

// A write of `path` the system refused with `code`, as zkt words it ("cannot write the output:
// PATH (why)") and of the kind the code says; the window's words name the folder.
ConversionReason WriteFailure(const std::filesystem::path& path, std::error_code code);

// The output folder `folder` could not be made: of the kind `code` says, naming the folder.
ConversionReason FolderFailure(const std::filesystem::path& folder, std::error_code code);

}  // namespace zektrel
