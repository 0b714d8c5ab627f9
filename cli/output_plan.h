#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zektrel {

struct PlannedOutput {
  std::filesystem::path zkt;
  std::filesystem::path preview;  // empty without --preview
  // Set when an earlier input already writes the same file: this one must not overwrite it.
  std::optional<std::string> sameAs;
};

struct OutputPlan {
  std::vector<PlannedOutput> outputs;  // one per input, in order
  std::filesystem::path folder;        // to create first; empty when none is needed
};

// Where each input's result goes. Without `output` it lies beside its input with the extension
// .zkt; with one input `output` is the file (or an existing folder, or one ending in "/"); with
// several it is a folder. Throws UsageError when `output` is a file but a folder is needed.
OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview);

}  // namespace zektrel
