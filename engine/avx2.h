#pragma once

// The AVX2 paths are built on x86-64 with GCC or clang unless ZEKTREL_NO_AVX2 is defined (the
// CMake option ZEKTREL_AVX2=OFF, so that the scalar paths can be tested on a machine with AVX2),
// and taken where the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(ZEKTREL_NO_AVX2)
#define ZEKTREL_HAS_AVX2 1

namespace zektrel {

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace zektrel
#endif
