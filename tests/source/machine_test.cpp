/*
 * Checks how the number of usable processors, the available memory and each job's share of the
 * cores are read from the proc and cgroup files of Linux. Write lays out a made-up system as real
 * files in a temporary folder, and the functions under test are pointed at that folder in place of
 * the machine's own /proc. The quota and memory tables pair such a system with its expected
 * answer, and each entry runs as a test of its own. The processor count still depends on the
 * affinity mask of the machine running the test, so its expectation is capped by that mask.
 */
#include "source/machine.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace zektrel {
namespace {
namespace fs = std::filesystem;

// A /proc of the test's own: the process's cgroup lines, the cgroup mounts (each at a folder
// of the test's own) and the files in the cgroup folders.
struct FakeSystem {
  // The tables below fill this struct and the one around it by position, so a field moved or
  // inserted here shifts their values.
  struct Mount {
    std::string type;     // "cgroup2", or "cgroup" with `options` naming its controllers
    std::string options;  // "rw,memory"
    std::string root;     // the cgroup the mount shows as its top
    std::string name;     // its folder in the test's folder
  };
  std::string cgroups;  // /proc/self/cgroup
  std::vector<Mount> mounts;
  // Files in the mounts: {mount's name + path, text}
  std::vector<std::pair<std::string, std::string>> files;
  // Kept last and given a default, so that the tables can leave it out and every case there has
  // the same MemAvailable.
  std::string meminfo = "MemTotal: 16000000 kB\nMemAvailable: 8000000 kB\n";
};

// MemAvailable of the default text in bytes: 8000000 kB times 1024 is 8192000000.
constexpr std::int64_t kMeminfoBytes = std::int64_t{8000000} * 1024;

SystemFiles Write(const test::TempFolder& folder, const FakeSystem& system) {
  fs::create_directories(folder / "proc/self");
  test::WriteBytes(folder / "proc/self/cgroup", system.cgroups);
  test::WriteBytes(folder / "proc/meminfo", system.meminfo);
  // A plain disk mount comes first, so the reader has to find the cgroup mounts by their type, and
  // the file is not empty when a case has none.
  std::string mountinfo = "22 1 0:21 / / rw,relatime shared:1 - ext4 /dev/vda rw\n";
  for (const FakeSystem::Mount& mount : system.mounts) {
    fs::create_directories(folder / mount.name);
    // The fields keep the order of the kernel's mountinfo: the cgroup root is the fourth and the
    // mount point the fifth. After the lone dash come type, source and options, which for version
    // 1 name the controllers, so kMemory1 ends in "- cgroup cgroup rw,memory".
    mountinfo += "30 22 0:26 " + mount.root + " " + (folder / mount.name) +
                 " rw,nosuid shared:9 - " + mount.type + " " + mount.type + " " + mount.options +
                 "\n";
  }
  test::WriteBytes(folder / "proc/self/mountinfo", mountinfo);
  for (const auto& [path, text] : system.files) {
    // A file can lie several folders below its mount, as unified/app.slice/zkt/cpu.max does, so
    // its parents have to exist before it is written.
    fs::create_directories(fs::path(folder / path).parent_path());
    test::WriteBytes(folder / path, text);
  }
  return {fs::path(folder / "proc")};
}

int Affinity() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// The tables copy these mounts when the program starts, so they have to stay defined above them.
// The last field is also the first part of each file's path in a case.
const FakeSystem::Mount kUnified{"cgroup2", "rw", "/", "unified"};
const FakeSystem::Mount kCpu1{"cgroup", "rw,cpu,cpuacct", "/", "cpu,cpuacct"};
const FakeSystem::Mount kMemory1{"cgroup", "rw,memory", "/", "memory"};

struct QuotaCase {
  std::string name;
  FakeSystem system;
  std::optional<int> processors;  // nothing: the affinity mask alone
};

// GoogleTest finds this overload by the argument's type and prints the case's name for the
// parameter instead of its raw bytes.
void PrintTo(const QuotaCase& c, std::ostream* os) { *os << c.name; }

class CpuQuota : public testing::TestWithParam<QuotaCase> {};

TEST_P(CpuQuota, CutsTheAffinityMask) {
  const test::TempFolder folder;
  const QuotaCase& c = GetParam();
  // A quota can only lower the count: a quota of 2 gives 2 on a machine with eight processors in
  // the mask, but 1 where the mask holds one.
  const int expected = c.processors ? std::min(*c.processors, Affinity()) : Affinity();
  EXPECT_EQ(UsableProcessors(Write(folder, c.system)), expected);
}

// The quota is divided by the period and rounded up: 150000 / 100000 is 1.5 and gives 2, 50000 /
// 100000 gives 1. "max" in version 2 and -1 in version 1 mean no quota. A parent's quota holds for
// its children, so the child's "max" in v2_parent_quota still ends at 1.
const QuotaCase kQuotaCases[] = {
    {"v2_quota_rounded_up",
     {"0::/app.slice/zkt\n", {kUnified}, {{"unified/app.slice/zkt/cpu.max", "150000 100000\n"}}},
     2},
    {"v2_no_quota",
     {"0::/app.slice/zkt\n", {kUnified}, {{"unified/app.slice/zkt/cpu.max", "max 100000\n"}}},
     std::nullopt},
    {"v2_parent_quota",
     {"0::/app.slice/zkt\n",
      {kUnified},
      {{"unified/app.slice/zkt/cpu.max", "max 100000\n"},
       {"unified/app.slice/cpu.max", "100000 100000\n"}}},
     1},
    {"v1_quota",
     {"2:cpu,cpuacct:/docker/abc\n1:memory:/docker/abc\n0::/\n",
      {kCpu1, kUnified},
      {{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "50000\n"},
       {"cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}}},
     1},
    {"v1_no_quota",
     {"2:cpu,cpuacct:/\n0::/\n",
      {kCpu1, kUnified},
      {{"cpu,cpuacct/cpu.cfs_quota_us", "-1\n"}, {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}}},
     std::nullopt},
    // A container's mount shows its own cgroup as the top; /proc/self/cgroup names it in full.
    {"v1_container_mount",
     {"2:cpu,cpuacct:/docker/abc\n",
      {{"cgroup", "rw,cpu,cpuacct", "/docker/abc", "cpu"}},
      {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}},
     1},
    {"no_cgroup", {"", {}, {}}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Machine, CpuQuota, testing::ValuesIn(kQuotaCases),
                         [](const auto& info) { return info.param.name; });

struct MemoryCase {
  std::string name;
  FakeSystem system;
  // In bytes: the smallest of MemAvailable and what each limit leaves over its usage, not below 0.
  std::int64_t available;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryLimit : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimit, IsTheNearestLimit) {
  const test::TempFolder folder;
  EXPECT_EQ(AvailableMemory(Write(folder, GetParam().system)), GetParam().available);
}

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// A limit counts less what is already used: 1073741824 - 268435456 is 805306368, or 768 megabytes.
// The huge version 1 figure leaves far more than MemAvailable, so meminfo decides. In
// v1_over_limit 1048576 - 2097152 would be negative, and the answer stops at 0.
const MemoryCase kMemoryCases[] = {
    {"meminfo_alone", {"0::/\n", {kUnified}, {}}, kMeminfoBytes},
    {"v2_limit",
     {"0::/user.slice/zkt\n",
      {kUnified},
      {{"unified/user.slice/zkt/memory.max", "1073741824\n"},
       {"unified/user.slice/zkt/memory.current", "268435456\n"}}},
     768 * kMegabyte},
    {"v2_no_limit",
     {"0::/user.slice/zkt\n",
      {kUnified},
      {{"unified/user.slice/zkt/memory.max", "max\n"},
       {"unified/user.slice/zkt/memory.current", "268435456\n"}}},
     kMeminfoBytes},
    {"v2_parent_limit",
     {"0::/user.slice/zkt\n",
      {kUnified},
      {{"unified/user.slice/zkt/memory.max", "max\n"},
       {"unified/user.slice/zkt/memory.current", "0\n"},
       {"unified/user.slice/memory.max", "536870912\n"},
       {"unified/user.slice/memory.current", "134217728\n"}}},
     384 * kMegabyte},
    // A hybrid system: the memory controller in version 1, beside a version 2 tree without it.
    {"v1_limit",
     {"4:memory:/process_api/abc\n0::/\n",
      {kMemory1, kUnified},
      {{"memory/process_api/abc/memory.limit_in_bytes", "536870912\n"},
       {"memory/process_api/abc/memory.usage_in_bytes", "268435456\n"}}},
     256 * kMegabyte},
    {"v1_no_limit",
     {"4:memory:/process_api/abc\n0::/\n",
      {kMemory1, kUnified},
      {{"memory/process_api/abc/memory.limit_in_bytes", "9223372036854771712\n"},
       {"memory/process_api/abc/memory.usage_in_bytes", "268435456\n"}}},
     kMeminfoBytes},
    {"v1_over_limit",
     {"4:memory:/a\n",
      {kMemory1},
      {{"memory/a/memory.limit_in_bytes", "1048576\n"},
       {"memory/a/memory.usage_in_bytes", "2097152\n"}}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Machine, MemoryLimit, testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return info.param.name; });

TEST(Machine, NoAnswerIsNoMemory) {
  const test::TempFolder folder;
  FakeSystem system;
  // Without a MemAvailable line and without cgroups there is nothing to go by; MemTotal must not
  // be taken in its place.
  system.meminfo = "MemTotal: 16000000 kB\n";
  EXPECT_EQ(AvailableMemory(Write(folder, system)), 0);
}

// The work running now counts, not the last minute's average (which also holds this program's
// own earlier work).
TEST(Machine, IdleCoresAreThoseOtherWorkLeavesNow) {
  const test::TempFolder folder;
  fs::create_directories(folder / "proc");
  const SystemFiles files{fs::path(folder / "proc")};
  struct Case {
    std::string loadavg;
    int jobs;
    CoreShare share;
  };
  // With 15 cores and "4/300", 3 others run, so 12 cores are idle; two jobs get 15 / 2 = 7 cores
  // each, 12 / 2 = 6 of them idle. With "31/300" the 30 others exceed the cores, and idle stays at
  // 1.
  const Case cases[] = {
      {"14.50 9.00 7.00 4/300 123\n", 1, {15, 12}},  // 3 running besides the caller
      {"14.50 9.00 7.00 4/300 123\n", 2, {7, 6}},
      {"0.10 0.20 0.30 1/300 123\n", 4, {3, 3}},
      {"40.00 30.00 20.00 31/300 123\n", 2, {7, 1}},
  };
  for (const Case& c : cases) {
    // The same file is overwritten for each case, so ShareOfCores has to read it anew at every
    // call.
    test::WriteBytes(folder / "proc/loadavg", c.loadavg);
    const CoreShare share = ShareOfCores(c.jobs, 15, files);
    EXPECT_EQ(share.cores, c.share.cores) << c.loadavg << c.jobs;
    EXPECT_EQ(share.idle, c.share.idle) << c.loadavg << c.jobs;
  }
}

TEST(Machine, ShareOfCoresGivesEachJobAtLeastOne) {
  for (const int jobs : {1, 4, 15, 64}) {
    const CoreShare share = ShareOfCores(jobs, 15);
    // The division rounds down: 4 jobs get 15 / 4 = 3 cores each, while for 64 jobs it gives 0 and
    // the floor of 1 applies. No files are passed here, so only the bounds of the idle share are
    // checked, not its value.
    EXPECT_EQ(share.cores, std::max(1, 15 / jobs)) << jobs;
    EXPECT_GE(share.idle, 1) << jobs;
    EXPECT_LE(share.idle, share.cores) << jobs;
  }
}

}  // namespace
}  // namespace zektrel
