#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

struct PlannedOutput {
  std::filesystem::path zkt;
  std::filesystem::path preview;  // empty without --preview
};

struct OutputPlan {
  std::vector<PlannedOutput> outputs;  // one per input, in order
  // The inputs to convert, in order; an input named twice for the same output only once.
  std::vector<std::size_t> converted;
  // Per input, why the plan cannot be carried out for it; when any is set nothing is written.
  std::vector<std::optional<std::string>> refusals;
  std::filesystem::path folder;  // to create first; empty when none is needed

  bool Refused() const;
};

// Where each input's result goes. Without `output` it lies beside its input with the extension
// .zkt. `output` is a folder when it exists as one or ends in "/"; the output file of the one
// input when it exists as anything else or is a new name ending in ".zkt"; otherwise a new
// folder. Among the inputs that can be converted (a picture by its name that exists), no output
// may be one of them and no two outputs may share a path: the plan refuses those inputs. Throws
// OutputFileForSeveral when `output` is a file but there are several inputs.
OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview);

// The plain reasons about an output: it is an input, it is there already (or appeared while it
// was written), it could not be written ("cannot write the output: PATH (why)").
std::string OutputIsInput(const std::string& path);
std::string OutputExists(const std::string& path);
std::string OutputFailure(const std::string& path, const std::string& why);
// OutputExists or OutputFailure for a write that failed.
std::string OutputFailure(const FileWriteError& error);

}  // namespace zektrel
