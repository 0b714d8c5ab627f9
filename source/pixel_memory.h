#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zektrel {

// Uninitialised memory for a decoded bitmap or a file's bytes, or null when there is not enough;
// release it with std::free. Large blocks are placed in transparent huge pages where the system
// offers them: first touching a fresh 72 MB bitmap page by page costs more than decoding into it.
std::uint8_t* AllocateLarge(std::size_t bytes);

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

using LargeBuffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;

}  // namespace zektrel
