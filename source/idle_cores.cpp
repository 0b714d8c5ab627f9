#include "source/idle_cores.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace zektrel {

int IdleCores() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double load = 0.0;
  if (getloadavg(&load, 1) != 1) return cores;
  return std::clamp(cores - static_cast<int>(std::lround(load)), 1, cores);
}

}  // namespace zektrel
