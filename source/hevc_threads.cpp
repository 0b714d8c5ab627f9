// libheif calls de265_start_worker_threads itself, with a count of its own: this definition,
// which the HEIF image module's symbols put before libde265's (libheif is loaded with the module,
// unless the program linked it itself), passes the thread's chosen count on to libde265's.
#include "source/hevc_threads.h"

#include <dlfcn.h>
#include <libde265/de265.h>

#include <algorithm>

namespace zektrel {
namespace {

thread_local int hevcThreads = 1;

}  // namespace

void ShareHevcDecoding(int threads) { hevcThreads = std::max(threads, 1); }

}  // namespace zektrel

extern "C" __attribute__((visibility("default"))) de265_error de265_start_worker_threads(
    de265_decoder_context* decoder, int threads) {
  using Start = de265_error (*)(de265_decoder_context*, int);
  static const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "de265_start_worker_threads"));
  return start(decoder, std::max(threads, zektrel::hevcThreads));
}
