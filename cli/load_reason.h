#pragma once

#include <optional>
#include <string>

#include "source/source_picture.h"

namespace zektrel {

// Why `input` cannot even be handed to the picture loader: it cannot be opened for reading, or
// its name has none of the picture extensions. Nothing when it can.
std::optional<std::string> UnreadableReason(const std::string& input);

// The plain reason for a picture the loader rejected.
std::string LoadReason(const std::string& input, const SourceLoadError& error);

}  // namespace zektrel
