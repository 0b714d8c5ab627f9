#include "cli/output_folders.h"

#include <filesystem>
#include <system_error>

#include "cli/messages.h"
#include "cli/report.h"

namespace zektrel {

bool CreateFolders(const OutputPlan& plan, std::ostream& err) {
  for (const std::filesystem::path& folder : plan.folders) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      Report(err, {folder.string(), kFolderNotCreated, error.message()});
      return false;
    }
  }
  return true;
}

}  // namespace zektrel
