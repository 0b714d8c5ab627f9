#pragma once

#include <optional>
#include <string>

#include "source/source_picture.h"

namespace zektrel {

// The plain words for the other reasons a picture cannot be converted, as `zkt` and the window
// both give them.
inline constexpr char kEmptyPictureReason[] = "the file is empty";
inline constexpr char kDamagedPictureReason[] = "damaged";
inline constexpr char kTooSmallPictureReason[] = "smaller than 128 x 88";

// Why `input` is no picture by its name alone (the loader goes by the extension), or nothing.
std::optional<std::string> NameReason(const std::string& input);

// The plain reason for a picture the loader rejected.
std::string LoadReason(const std::string& input, const SourceLoadError& error);

}  // namespace zektrel
