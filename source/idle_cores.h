#pragma once

namespace zektrel {

// The cores one picture's decoding may keep busy: its share of all of them, and of those that
// other work leaves idle. Decoders of restart sub-streams share out one decode's work and may
// use the whole share; decoders that each read every row above their band cost more processor
// time in all, which only pays on cores that are idle.
struct CoreShare {
  int cores = 1;
  int idle = 1;
};

// The share of one of `jobs` jobs at once; idle cores are all of them less the system's load
// over the last minute. At least one core each. `cores` is how many the process may use; 0 for
// every core of the machine.
CoreShare ShareOfCores(int jobs, int cores = 0);

}  // namespace zektrel
