// The processors the module may use, for source/machine.cpp: one, the worker's thread (the page's
// module starts no threads). Emscripten's C library declares these calls without them.
#include <sched.h>

#include <cerrno>
#include <cstring>

extern "C" {

int sched_getaffinity(pid_t, size_t size, cpu_set_t* set) {
  if (size < sizeof(cpu_set_t)) {
    errno = EINVAL;
    return -1;
  }
  std::memset(set, 0, size);
  reinterpret_cast<unsigned char*>(set)[0] = 1;
  return 0;
}

int __sched_cpucount(size_t size, const cpu_set_t* set) {
  int count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(set);
  for (size_t i = 0; i < size; ++i) count += __builtin_popcount(bytes[i]);
  return count;
}

}  // extern "C"
