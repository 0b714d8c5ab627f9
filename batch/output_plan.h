#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/conversion_faults.h"
#include "datafile/replace_file.h"

namespace zektrel {

// An output file was named for several inputs; `exists`: a file is there (else a new name ending
// in .zkt).
class OutputFileForSeveral : public std::logic_error {
 public:
  explicit OutputFileForSeveral(bool exists)
      : std::logic_error("one output file for several inputs"), exists(exists) {}
  bool exists;
};

// An -o that names no output: a new path with another extension than the outputs'.
class UnusableOutput : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What each input becomes, beside the -o path.
struct OutputChoice {
  std::string extension = ".zkt";  // the outputs': ".png" for exports and previews alone
  bool preview = false;            // a preview beside each .zkt file (or in `previewFolder`)
  std::string previewFolder{};     // --preview-dir
  bool previewOnly = false;        // --preview-only: the preview is the output, no .zkt file
};

struct PlannedOutput {
  std::filesystem::path zkt;      // the output: a .zkt file, or an export's PNG; empty: none
  std::filesystem::path preview;  // empty without a preview
};

struct OutputPlan {
  std::vector<PlannedOutput> outputs;  // one per input, in order
  // The inputs to convert, in order; an input named twice for the same output only once.
  std::vector<std::size_t> converted;
  // Per input, why the plan cannot be carried out for it; when any is set nothing is written.
  std::vector<std::optional<ConversionReason>> refusals;
  std::vector<std::filesystem::path> folders;  // to create first, with their parents

  bool Refused() const;
};

// Where each input's result goes: the one -o rule of every command ("-" is standard output, a
// device like any other). Without `output` it lies
// beside its input with the outputs' extension. `output` is a folder when it exists as one or
// ends in "/"; the output file of the one input when it exists as anything else (a file, a
// device) or is a new path with the outputs' extension; a new folder when it is a new path
// without an extension. New folders are created with their parents, as are the parents of a new
// output file. A preview lies beside its .zkt file with the extension .png, or in
// `previewFolder`; a .zkt output that is a device or FIFO has no preview beside it. Among the
// inputs that can be converted (a file by its name that exists), no output may be one of them and
// no two outputs may share a path: the plan refuses those inputs. Throws OutputFileForSeveral
// when `output` is a file but there are several inputs, UnusableOutput when it names no output.
OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       const OutputChoice& choice);
OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview);

// An output that -f must allow to be replaced: a plain file, or a link to nothing. A device or
// FIFO is written into, a folder refused when written.
bool ExistingOutput(const std::filesystem::path& path);

// The plain reasons about an output: it is an input, it is there already (or appeared while it
// was written), it could not be written ("cannot write the output: PATH (why)").
ConversionReason OutputIsInput(const std::string& path);
ConversionReason NoPreviewBeside(const std::string& path);
ConversionReason OutputExists(const std::string& path);
// A PNG that -f may not replace, as it is no earlier output of this program; `elsewhere` says how
// to name the outputs instead.
ConversionReason NotAnEarlierOutput(const std::string& path, std::string_view elsewhere);
inline constexpr char kPreviewsElsewhere[] = "name the previews elsewhere with --preview-dir DIR";
inline constexpr char kExportElsewhere[] = "name the PNG with -o";
ConversionReason OutputFailure(const std::string& path, const std::string& why);
// OutputExists or WriteFailure for a write that failed.
ConversionReason OutputFailure(const FileWriteError& error);

// Makes the plan's new folders, with their parents. The reason the first could not be made
// (its `path` the folder), or nothing.
std::optional<ConversionReason> CreateOutputFolders(const OutputPlan& plan);

}  // namespace zektrel
