#pragma once

#include <optional>
#include <string>

#include "source/source_picture.h"

namespace zektrel {

// Why `input` is no picture by its name alone (the loader goes by the extension), or nothing.
std::optional<std::string> NameReason(const std::string& input);

// The plain reason for a picture the loader rejected.
std::string LoadReason(const std::string& input, const SourceLoadError& error);

}  // namespace zektrel
