#pragma once

#include <ostream>

#include "batch/output_plan.h"

namespace zektrel {

// Creates the folders the plan needs, with their parents; a folder that cannot be made is one
// line on `err` and false.
bool CreateFolders(const OutputPlan& plan, std::ostream& err);

}  // namespace zektrel
