/*
 * Reads from Linux how many processors and how much memory this process can count on. Both answers
 * start from a system-wide or affinity figure and are then lowered by the process's own cgroup, if
 * its folder is found. A file that cannot be read leaves the figure as it was.
 */
#include "batch/machine.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

namespace zektrel {
namespace {

// The folder of this process's cgroup (version 2), or empty.
std::string CgroupFolder() {
  std::ifstream in("/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    // Dropping the three characters of "0::" keeps the leading slash, so "0::/jobs" becomes
    // "/sys/fs/cgroup/jobs".
    if (line.starts_with("0::")) return "/sys/fs/cgroup" + line.substr(3);
  }
  return {};
}

// "max" or unreadable: no limit.
std::int64_t ReadLimit(const std::string& path) {
  std::ifstream in(path);
  std::int64_t value = 0;
  // The word "max" fails to parse as a number and so ends here too.
  if (!(in >> value)) return std::numeric_limits<std::int64_t>::max();
  return value;
}

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  int processors = sched_getaffinity(0, sizeof set, &set) == 0
                       ? CPU_COUNT(&set)
                       : static_cast<int>(std::thread::hardware_concurrency());
  const std::string cgroup = CgroupFolder();
  if (!cgroup.empty()) {
    std::ifstream in(cgroup + "/cpu.max");
    std::string quota;
    std::int64_t period = 0;
    if (in >> quota >> period && quota != "max" && period > 0) {
      // Rounds up: a quota of 250000 in a period of 100000 gives 349999 / 100000 = 3.
      const std::int64_t allowed = (std::stoll(quota) + period - 1) / period;
      processors = std::min<std::int64_t>(processors, allowed);
    }
  }
  return std::max(processors, 1);
}

std::int64_t AvailableMemory() {
  std::int64_t available = std::numeric_limits<std::int64_t>::max();
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    if (!line.starts_with("MemAvailable:")) continue;
    std::istringstream fields(line.substr(13));
    std::int64_t kilobytes = 0;
    if (fields >> kilobytes) available = kilobytes * 1024;
  }
  const std::string cgroup = CgroupFolder();
  if (!cgroup.empty()) {
    const std::int64_t limit = ReadLimit(cgroup + "/memory.max");
    const std::int64_t used = ReadLimit(cgroup + "/memory.current");
    if (limit != std::numeric_limits<std::int64_t>::max() && used < limit) {
      available = std::min(available, limit - used);
    }
  }
  // The largest value still standing means nothing was learned, which callers see as 0.
  return available == std::numeric_limits<std::int64_t>::max() ? 0 : available;
}

}  // namespace zektrel
