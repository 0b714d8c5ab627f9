#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "batch/convert_options.h"
#include "batch/file_outcome.h"
#include "batch/output_plan.h"
#include "source/row_stream.h"

namespace zektrel {

// Loads one picture, converts it with a dither generator of its own (so its result never depends
// on the other inputs or the number of jobs) and writes the .zkt file and its preview. `text` is
// the appended text, already in code page 932; without one, a .zkt file replaced (-f) keeps its
// own unless `options.keepText` is off. Never throws: every failure is the outcome's
// reason, of its kind. `share` is the cores the file's decoding and conversion may keep busy. Once
// `stop` is set, the conversion ends at its next row and the outcome is `stopped`.
FileOutcome ConvertFile(const std::string& input, const PlannedOutput& output,
                        const ConvertOptions& options, const std::optional<std::string>& text,
                        CoreShare share, const std::atomic<bool>* stop = nullptr);

}  // namespace zektrel
