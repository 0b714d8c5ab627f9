#pragma once

// What the C++20 library of Debian 12's emscripten (libc++ 14) lacks of what the engine and the
// JPEG decoding use. Included before every file of the web build only. The page's module runs
// on one thread, so no thread is ever started: the parts of a conversion or a decode are as
// many as std::thread::hardware_concurrency() allows, which is 1 there.
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_jthread)
#include <thread>
#include <utility>
namespace std {
// A thread joined when it goes out of scope; no stop token, which nothing here asks for.
class jthread {
 public:
  template <class Function, class... Args>
  explicit jthread(Function&& function, Args&&... args)
      : thread_(std::forward<Function>(function), std::forward<Args>(args)...) {}
  jthread(jthread&&) noexcept = default;
  jthread& operator=(jthread&&) = delete;
  ~jthread() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
}  // namespace std
#endif
