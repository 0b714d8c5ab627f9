#pragma once

#include <cstdint>

namespace zektrel {

// The processors this process may run on: its affinity mask, further cut by a cgroup's CPU quota
// (a container given 2.5 processors gets 3). At least 1.
int UsableProcessors();

// The memory the system could give this process now without swapping: MemAvailable, or less
// where a cgroup's memory limit is nearer. 0 when neither can be read.
std::int64_t AvailableMemory();

}  // namespace zektrel
