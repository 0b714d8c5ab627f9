#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise found by a fuzz input: say which and stop, so libFuzzer keeps the input and
// the replay fails on it.
#define ZEKTREL_FUZZ_CHECK(condition)                                                      \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
