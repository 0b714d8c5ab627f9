#pragma once

#include <string>
#include <string_view>

namespace zektrel {

// Puts `bytes` at `path` so that a reader sees either the old file or the whole new one: they go
// to a new file in the same folder, reach the disk, and only then are renamed over `path`. A
// replaced file keeps its permission bits; a new one gets 0666 less the umask. On failure `path`
// is as it was and the temporary file is gone. Throws std::system_error.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace zektrel
