#include "source/machine.h"

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace zektrel {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

// This process's cgroup for `controller`: in the version 1 hierarchy that has the controller,
// else in the version 2 one. The path in /proc/self/cgroup is taken from the mount's root (a
// container sees its own cgroup as the root).
struct Cgroup {
  fs::path mount;   // empty when neither hierarchy is mounted
  fs::path folder;  // the process's own, at or below `mount`
};

Cgroup FindCgroup(const SystemFiles& files, const std::string& controller) {
  std::string v1Path, v2Path;
  bool v1 = false, v2 = false;
  std::ifstream cgroups(files.proc / "self/cgroup");
  for (std::string line; std::getline(cgroups, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    if (controllers == ",,") {
      v2 = true;
      v2Path = line.substr(second + 1);
    } else if (controllers.find("," + controller + ",") != std::string::npos) {
      v1 = true;
      v1Path = line.substr(second + 1);
    }
  }
  if (!v1 && !v2) return {};
  std::ifstream mounts(files.proc / "self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::istringstream fields(line);
    std::string skip, root, point, field;
    fields >> skip >> skip >> skip >> root >> point;
    while (fields >> field && field != "-") {
    }
    std::string type, source, options;
    fields >> type >> source >> options;
    const bool match =
        v1 ? type == "cgroup" &&
                 ("," + options + ",").find("," + controller + ",") != std::string::npos
           : type == "cgroup2";
    if (!match) continue;
    std::string path = v1 ? v1Path : v2Path;
    if (root != "/") {
      // Below the mount's root, or (a cgroup namespace's own view) not: then the root itself.
      path = path.starts_with(root + "/") || path == root ? path.substr(root.size()) : "";
    }
    const fs::path below = fs::path(path).relative_path();
    return {point, below.empty() ? fs::path(point) : (point / below).lexically_normal()};
  }
  return {};
}

// `read` of the process's cgroup folder and of each above it up to the mount: a limit set on a
// parent holds for everything below it. The least answer, or nothing.
template <class Read>
std::optional<std::int64_t> Least(const Cgroup& cgroup, Read read) {
  std::optional<std::int64_t> least;
  if (cgroup.mount.empty()) return least;
  for (fs::path folder = cgroup.folder;; folder = folder.parent_path()) {
    if (const std::optional<std::int64_t> value = read(folder)) {
      least = std::min(least.value_or(*value), *value);
    }
    if (folder == cgroup.mount || folder == folder.parent_path()) return least;
  }
}

// The first number in the file; nothing when it holds none ("max", missing).
std::optional<std::int64_t> ReadNumber(const fs::path& path) {
  std::ifstream in(path);
  std::int64_t value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// A cgroup folder's CPU quota in processors, rounded up; nothing when there is none.
std::optional<std::int64_t> CpuQuota(const fs::path& folder) {
  std::int64_t quota = 0, period = 0;
  if (std::ifstream in(folder / "cpu.max"); in) {  // version 2: "QUOTA PERIOD" or "max PERIOD"
    if (!(in >> quota >> period)) return std::nullopt;
  } else {  // version 1: -1 for no quota
    quota = ReadNumber(folder / "cpu.cfs_quota_us").value_or(-1);
    period = ReadNumber(folder / "cpu.cfs_period_us").value_or(0);
  }
  if (quota <= 0 || period <= 0) return std::nullopt;
  return (quota + period - 1) / period;
}

// What a cgroup folder's memory limit leaves, version 2 or 1 (whose "no limit" is a huge
// number); nothing when it sets none.
std::optional<std::int64_t> MemoryLeft(const fs::path& folder) {
  std::optional<std::int64_t> limit = ReadNumber(folder / "memory.max");
  std::optional<std::int64_t> used = ReadNumber(folder / "memory.current");
  if (!limit && !fs::exists(folder / "memory.max")) {
    limit = ReadNumber(folder / "memory.limit_in_bytes");
    used = ReadNumber(folder / "memory.usage_in_bytes");
  }
  if (!limit) return std::nullopt;
  return std::max<std::int64_t>(0, *limit - used.value_or(0));
}

// A "Name:   N kB" line of a /proc file, in bytes.
std::optional<std::int64_t> ReadKilobytes(const fs::path& path, const std::string& name) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(name + ":")) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    std::int64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  return std::nullopt;
}

// What the address-space limit leaves beside the address space already mapped.
std::int64_t AddressSpaceLeft(const SystemFiles& files) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  const std::int64_t mapped = ReadKilobytes(files.proc / "self/status", "VmSize").value_or(0);
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(limit.rlim_cur) - mapped);
}

// How many cores other work keeps busy now: loadavg's fourth field ("RUNNING/TOTAL") less the
// caller, else the last minute's average.
std::optional<double> OtherWork(const SystemFiles& files) {
  std::ifstream in(files.proc / "loadavg");
  double minute = 0.0, five = 0.0, fifteen = 0.0;
  int running = 0;
  char slash = 0;
  if (in >> minute >> five >> fifteen >> running >> slash && slash == '/' && running >= 1) {
    return running - 1;
  }
  if (getloadavg(&minute, 1) == 1) return minute;
  return std::nullopt;
}

}  // namespace

int UsableProcessors(const SystemFiles& files) {
  cpu_set_t set;
  std::int64_t processors = sched_getaffinity(0, sizeof set, &set) == 0
                                ? CPU_COUNT(&set)
                                : static_cast<int>(std::thread::hardware_concurrency());
  if (const std::optional<std::int64_t> quota = Least(FindCgroup(files, "cpu"), CpuQuota)) {
    processors = std::min(processors, *quota);
  }
  return static_cast<int>(std::max<std::int64_t>(processors, 1));
}

std::int64_t AvailableMemory(const SystemFiles& files) {
  const std::int64_t available =
      std::min({ReadKilobytes(files.proc / "meminfo", "MemAvailable").value_or(kUnlimited),
                Least(FindCgroup(files, "memory"), MemoryLeft).value_or(kUnlimited),
                AddressSpaceLeft(files)});
  return available == kUnlimited ? 0 : available;
}

void PrepareAllocatorForJobs() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_TOP_PAD)
  // Blocks of 4 MB and more are still mapped for themselves and given back when freed.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
  mallopt(M_TOP_PAD, 4 << 20);
#endif
#if defined(M_ARENA_MAX)
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    mallopt(M_ARENA_MAX, 1);
  }
#endif
}

CoreShare ShareOfCores(int jobs, int cores, const SystemFiles& files) {
  if (cores <= 0) cores = UsableProcessors(files);
  int idle = cores;
  if (const std::optional<double> busy = OtherWork(files)) {
    idle = std::clamp(cores - static_cast<int>(std::lround(*busy)), 1, cores);
  }
  jobs = std::max(1, jobs);
  return {std::max(1, cores / jobs), std::max(1, idle / jobs)};
}

}  // namespace zektrel
