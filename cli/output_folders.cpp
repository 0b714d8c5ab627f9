/*
 * Wraps CreateOutputFolders: a reason it returns becomes one error line and false, no reason
 * becomes true.
 */
#include "cli/output_folders.h"

#include <optional>

#include "cli/report.h"

namespace zektrel {

bool CreateFolders(const OutputPlan& plan, std::ostream& err) {
  if (const std::optional<ConversionReason> failure = CreateOutputFolders(plan)) {
    Report(err, {failure->path, failure->text});
    return false;
  }
  return true;
}

}  // namespace zektrel
