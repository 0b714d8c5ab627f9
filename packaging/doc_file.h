#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace zektrel {

// Writes a generated document to `path` through `write`; returns a build tool's exit status (0,
// or 1 with a line on standard error when the file cannot be written).
int WriteDocFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace zektrel
