#include "cli/output_plan.h"

#include <map>
#include <system_error>

#include "cli/usage_error.h"

namespace zektrel {
namespace fs = std::filesystem;

namespace {

bool NamesFolder(const std::string& output) {
  std::error_code error;
  return output.ends_with('/') || fs::is_directory(output, error);
}

fs::path InFolder(const fs::path& folder, const std::string& input) {
  return folder / fs::path(input).filename().replace_extension(".zkt");
}

}  // namespace

OutputPlan PlanOutputs(const std::vector<std::string>& inputs, const std::string& output,
                       bool preview) {
  OutputPlan plan;
  const bool intoFolder = !output.empty() && (inputs.size() > 1 || NamesFolder(output));
  if (intoFolder) {
    std::error_code error;
    if (fs::exists(output, error) && !fs::is_directory(output, error)) {
      throw UsageError("--output " + output + " is a file, but several inputs need a folder");
    }
    plan.folder = output;
  }

  // Two inputs that end in the same name (a.jpg and a.png into one folder) would race for one
  // file; the first in the list keeps it, whatever the number of jobs.
  std::map<fs::path, std::string> firstWriter;
  for (const std::string& input : inputs) {
    PlannedOutput planned;
    if (intoFolder) {
      planned.zkt = InFolder(plan.folder, input);
    } else if (!output.empty()) {
      planned.zkt = output;
    } else {
      planned.zkt = fs::path(input).replace_extension(".zkt");
    }
    if (preview) {
      planned.preview = fs::path(planned.zkt).replace_extension(".png");
    }
    const auto [first, isNew] = firstWriter.emplace(planned.zkt.lexically_normal(), input);
    if (!isNew) {
      planned.sameAs = first->second;
    }
    plan.outputs.push_back(std::move(planned));
  }
  return plan;
}

}  // namespace zektrel
