#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "engine/settings.h"

namespace zektrel {

// zkt convert's options from the adjustment tables: a number option per number row (decimal
// numbers only, within the row's range), a flag per flag row, and --display A,B,C,D.
void AddAdjustments(CLI::App& convert, ConversionSettings& settings);

// The command line with the value of each option that may go without one (--auto-levels)
// written out where it was left off, so that the next word is never taken for it.
std::vector<std::string> WithBareValues(int argc, char** argv);

}  // namespace zektrel
