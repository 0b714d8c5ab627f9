/*
 * Splits the core count, and what the load average leaves of it, evenly among jobs, rounding down.
 */
#include "source/idle_cores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace zektrel {

CoreShare ShareOfCores(int jobs, int cores) {
  if (cores <= 0) cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int idle = cores;
  if (double load = 0.0; getloadavg(&load, 1) == 1) {
    // Load 2.6 on 8 cores rounds to 3, leaving 5; without a load reading, all count as idle.
    idle = std::clamp(cores - static_cast<int>(std::lround(load)), 1, cores);
  }
  jobs = std::max(1, jobs);
  return {std::max(1, cores / jobs), std::max(1, idle / jobs)};
}

}  // namespace zektrel
