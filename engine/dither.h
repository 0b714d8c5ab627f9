#pragma once

#include <cstdint>

namespace zektrel {

// The only source of randomness: a 32-bit linear congruential generator. Whoever converts owns
// one (the window for its whole run, the command-line converter one per file), so a fresh
// generator always dithers the same picture the same way.
class DitherGenerator {
 public:
  explicit DitherGenerator(std::uint32_t state = 0) : state_(state) {}

  // Advances the state and returns it as a fraction in [0, 1).
  double Draw() {
    state_ = state_ * 134775813u + 1u;
    return state_ / 4294967296.0;
  }
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_;
};

}  // namespace zektrel
