#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/convert_options.h"
#include "batch/file_outcome.h"
#include "batch/output_plan.h"

namespace zektrel {

// Converts the plan's inputs (plan.converted, in turn) on up to `options.jobs` threads, each with
// ConvertFile. `started` and `finished` are called from the working threads with the position
// in plan.converted; once `stop` is set no further input is started, and those in progress end
// at their next row, `stopped`, with nothing written.
void RunPlannedConversions(const std::vector<std::string>& inputs, const OutputPlan& plan,
                           const ConvertOptions& options, const std::optional<std::string>& text,
                           const std::function<void(std::size_t)>& started,
                           const std::function<void(std::size_t, FileOutcome)>& finished,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace zektrel
