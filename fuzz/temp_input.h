#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zektrel::fuzz {

// The path of this process's own scratch file with the given extension ("picture.jpg"), in
// TMPDIR or /tmp: the loaders read from a path, so each input is written there first.
const std::string& ScratchPath(const std::string& name);

// Writes the bytes over the scratch file. Aborts when it cannot, which is no finding of the
// input but would make every later input meaningless.
void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace zektrel::fuzz
