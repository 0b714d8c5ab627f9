#pragma once

// What the C++20 library of Debian 12's emscripten (libc++ 14) lacks of what the engine and
// source/ use (std::ranges' algorithms came with libc++ 15). Included before every file of the web
// build only. The page's module runs on one thread, so no thread is ever started: the parts of a
// conversion or a decode are as many as std::thread::hardware_concurrency() allows, which is 1
// there.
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

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <algorithm>
#include <functional>
#include <iterator>
namespace std::ranges {
struct ZektrelFind {
  template <class Range, class T, class Projection = std::identity>
  auto operator()(Range&& range, const T& value, Projection projection = {}) const {
    auto at = std::begin(range);
    while (at != std::end(range) && !(std::invoke(projection, *at) == value)) ++at;
    return at;
  }
};
inline constexpr ZektrelFind find{};

struct ZektrelStableSort {
  struct Less {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a < b;
    }
  };
  template <class Range, class Compare = Less, class Projection = std::identity>
  auto operator()(Range&& range, Compare compare = {}, Projection projection = {}) const {
    std::stable_sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
      return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
    });
    return std::end(range);
  }
};
inline constexpr ZektrelStableSort stable_sort{};
}  // namespace std::ranges
#endif
