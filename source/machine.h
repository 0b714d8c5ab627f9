#pragma once

#include <cstdint>
#include <filesystem>

namespace zektrel {

// Where the system tells what it offers this process; tests give a folder of their own.
struct SystemFiles {
  std::filesystem::path proc =
      "/proc";  // loadavg, meminfo, self/cgroup, self/mountinfo, self/status
};

// The processors this process may run on: its affinity mask, further cut by its cgroup's CPU
// quota, version 2 or 1 (a container given 2.5 processors gets 3). At least 1.
int UsableProcessors(const SystemFiles& files = {});

// The memory the system could give this process now without swapping: MemAvailable, or less
// where its cgroup's memory limit (version 2 or 1) or its address-space limit (ulimit -v) is
// nearer. 0 when none of them can be read.
std::int64_t AvailableMemory(const SystemFiles& files = {});

// Sets the allocator up for jobs on several threads, each allocating and freeing the same few
// megabytes a file (the file's bytes, the decoder's buffers): what a thread frees is kept for its
// next file, up to 12 MB, instead of going back to the system and being mapped again, since every
// change of the process's one memory map stops the other threads' page faults (on a loaded
// machine, behind a thread preempted while it holds the map). Under an address-space limit
// (ulimit -v) every thread allocates from the program's one arena: glibc reserves 64 MB of
// address space for each thread's own, which such a limit counts as if it were memory. Call
// before starting the threads.
void PrepareAllocatorForJobs();

// The cores one picture's decoding may keep busy: its share of all of them, and of those that
// other work leaves idle. Decoders of restart sub-streams share out one decode's work and may
// use the whole share; decoders that each read every row above their band cost more processor
// time in all, which only pays on cores that are idle.
struct CoreShare {
  int cores = 1;
  int idle = 1;
};

// The share of one of `jobs` jobs at once; idle cores are all of them less those other work
// keeps busy now: the tasks the kernel counts as running or ready to run at this moment, besides
// the caller (the load average would lag by a minute and count this program's own earlier
// work), or the last minute's load average where that count cannot be read. At least one core
// each. `cores` is how many the process may use; 0 for UsableProcessors().
CoreShare ShareOfCores(int jobs, int cores = 0, const SystemFiles& files = {});

}  // namespace zektrel
