#pragma once

#include <string>
#include <string_view>

namespace zektrel {

// Paths are UTF-8 with "/" between folders. Neither "/" nor "." can be part of a multi-byte
// UTF-8 sequence, so searching bytes finds whole characters only.

// Everything up to and including the last "/"; empty when there is none.
std::string_view PathFolder(std::string_view path);
// What follows the folder.
std::string_view PathFileName(std::string_view path);
// The file name's part from its last "." on, dot included; empty when the name has no dot.
std::string_view PathExtension(std::string_view path);
// Whether the extension is `extension` (with its dot), ignoring ASCII letter case.
bool HasExtension(std::string_view path, std::string_view extension);
// `path` with its extension replaced by `extension`, or `extension` appended when it has none.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

}  // namespace zektrel
