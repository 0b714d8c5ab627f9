#include "engine/level_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zektrel {
namespace {

constexpr int kWidth = GrayPlane::kWidth;
constexpr int kHeight = GrayPlane::kHeight;
constexpr int kPixels = kWidth * kHeight;
constexpr int kUnitBits = 14;  // light (or the code 255) is 2^14 of the search's units
// The Gaussian of sigma one pixel, in 256ths, from its centre out to 3 sigma.
constexpr std::array<int, 4> kGauss{1635, 991, 221, 18};
constexpr int kReach = 3;
// A blurred value has 16 more bits than a pixel's; the table of L* is read at 16 bits.
constexpr int kBlurBits = 24;
constexpr int kTableBits = 16;
constexpr int kTableShift = kUnitBits + kBlurBits - kTableBits;

// One axis of the blur with its edges repeated: `spread[q][p]`, how much of pixel p lands on
// pixel q (zero beyond kReach).
template <int N>
std::array<std::array<std::int32_t, N>, N> Spread() {
  std::array<std::array<std::int32_t, N>, N> spread{};
  for (int q = 0; q < N; ++q) {
    for (int d = -kReach; d <= kReach; ++d)
      spread[q][std::clamp(q + d, 0, N - 1)] += kGauss[std::abs(d)];
  }
  return spread;
}

const auto kSpreadX = Spread<kWidth>();
const auto kSpreadY = Spread<kHeight>();

// The largest r with r * r * r <= n.
std::int64_t CubeRoot(std::int64_t n) {
  std::int64_t r = 0;
  for (std::int64_t bit = std::int64_t{1} << 20; bit > 0; bit >>= 1) {
    if ((r + bit) * (r + bit) * (r + bit) <= n) r += bit;
  }
  return r;
}

// What the eye compares, in 2^16ths, for each blurred value read at 16 bits: CIE L* of the
// light (computed in integers), or the code value itself, scaled to 0 .. 100 as L* is.
std::vector<std::int32_t> Perceived(bool linear) {
  constexpr std::int64_t kTop = std::int64_t{1} << kTableBits;
  std::vector<std::int32_t> table(kTop + 1);
  for (std::int64_t i = 0; i <= kTop; ++i) {
    std::int64_t lightness;
    if (!linear) {
      lightness = 100 * i;
    } else if (i * 24389 <= 216 * kTop) {
      lightness = i * 24389 / 27;  // L* = (24389 / 27) Y below 216 / 24389
    } else {
      lightness = 116 * CubeRoot(i << (2 * kTableBits)) - 16 * kTop;  // 116 cbrt(Y) - 16
    }
    table[i] = static_cast<std::int32_t>(lightness);
  }
  return table;
}

std::int64_t Units(double working, bool linear) {
  return static_cast<std::int64_t>(
      std::floor(working / (linear ? 1.0 : 255.0) * (1 << kUnitBits) + 0.5));
}

// The picture as the search sees it: each pixel's target and lower level, the levels, the
// blurred target as the eye sees it, and the blurred levels.
class Search {
 public:
  Search(const GrayPlane& gray, const LevelScale& scale, bool linear, const LevelImage& levels)
      : perceived_(linear ? Lightness() : Codes()) {
    for (int k = 0; k < 4; ++k) level_[k] = Units(scale.Level(k), linear);
    std::vector<std::int64_t> target(kPixels), shown(kPixels);
    for (int p = 0; p < kPixels; ++p) {
      const double working = scale.Working(gray.At(p % kWidth, p / kWidth));
      target[p] = Units(working, linear);
      lower_[p] = static_cast<std::uint8_t>(scale.Lower(working));
      levels_[p] = static_cast<std::uint8_t>(levels.At(p % kWidth, p / kWidth) / 85);
      shown[p] = level_[levels_[p]];
    }
    const std::vector<std::int64_t> wanted = Blurred(target);
    blurred_ = Blurred(shown);
    for (int q = 0; q < kPixels; ++q) {
      wanted_[q] = Seen(wanted[q]);
      off_[q] = Seen(blurred_[q]) - wanted_[q];
    }
  }

  std::int64_t Cost() const {
    std::int64_t cost = 0;
    for (const std::int64_t off : off_) cost += off * off;
    return cost;
  }

  void Run();

  void Write(LevelImage& levels) const {
    for (int p = 0; p < kPixels; ++p) {
      levels.Set(p % kWidth, p / kWidth, static_cast<std::uint8_t>(85 * levels_[p]));
    }
  }

 private:
  // Made on first use, not as the program starts: every run of zkt would pay for them.
  static const std::vector<std::int32_t>& Lightness() {
    static const std::vector<std::int32_t> table = Perceived(true);
    return table;
  }
  static const std::vector<std::int32_t>& Codes() {
    static const std::vector<std::int32_t> table = Perceived(false);
    return table;
  }

  static std::vector<std::int64_t> Blurred(const std::vector<std::int64_t>& plane) {
    std::vector<std::int64_t> blurred(kPixels);
    for (int qy = 0; qy < kHeight; ++qy) {
      for (int qx = 0; qx < kWidth; ++qx) {
        std::int64_t sum = 0;
        for (int py = std::max(0, qy - kReach); py <= std::min(kHeight - 1, qy + kReach); ++py) {
          for (int px = std::max(0, qx - kReach); px <= std::min(kWidth - 1, qx + kReach); ++px) {
            sum += std::int64_t{kSpreadX[qx][px]} * kSpreadY[qy][py] * plane[py * kWidth + px];
          }
        }
        blurred[qy * kWidth + qx] = sum;
      }
    }
    return blurred;
  }

  std::int64_t Seen(std::int64_t blurred) const {
    return perceived_[std::clamp<std::int64_t>(blurred >> kTableShift, 0,
                                               std::int64_t{1} << kTableBits)];
  }

  // The change of cost if pixel p's shown value changes by dp and pixel r's by dr (r = -1:
  // p alone), and with `apply` the change made.
  std::int64_t Gain(int p, std::int64_t dp, int r, std::int64_t dr, bool apply);

  bool Changeable(int p, int level) const { return level == lower_[p] || level == lower_[p] + 1; }

  const std::vector<std::int32_t>& perceived_;
  std::array<std::int64_t, 4> level_{};
  std::array<std::uint8_t, kPixels> lower_{};
  std::array<std::uint8_t, kPixels> levels_{};
  std::vector<std::int64_t> blurred_;
  std::array<std::int64_t, kPixels> wanted_{};  // the blurred target as seen
  std::array<std::int64_t, kPixels> off_{};     // seen minus wanted, per pixel
};

std::int64_t Search::Gain(int p, std::int64_t dp, int r, std::int64_t dr, bool apply) {
  const int px = p % kWidth, py = p / kWidth;
  int x0 = px, x1 = px, y0 = py, y1 = py;
  int rx = 0, ry = 0;
  if (r >= 0) {
    rx = r % kWidth;
    ry = r / kWidth;
    x0 = std::min(x0, rx);
    x1 = std::max(x1, rx);
    y0 = std::min(y0, ry);
    y1 = std::max(y1, ry);
  }
  x0 = std::max(0, x0 - kReach);
  x1 = std::min(kWidth - 1, x1 + kReach);
  y0 = std::max(0, y0 - kReach);
  y1 = std::min(kHeight - 1, y1 + kReach);
  std::int64_t gain = 0;
  for (int qy = y0; qy <= y1; ++qy) {
    const std::int64_t fromP = dp * kSpreadY[qy][py];
    const std::int64_t fromR = r >= 0 ? dr * kSpreadY[qy][ry] : 0;
    for (int qx = x0; qx <= x1; ++qx) {
      const int q = qy * kWidth + qx;
      const std::int64_t now = blurred_[q] + fromP * kSpreadX[qx][px] + fromR * kSpreadX[qx][rx];
      const std::int64_t off = Seen(now) - wanted_[q];
      gain += off * off - off_[q] * off_[q];
      if (apply) {
        blurred_[q] = now;
        off_[q] = off;
      }
    }
  }
  return gain;
}

void Search::Run() {
  // A pixel's gains depend on the blurred values within kReach of it or of a neighbour; they
  // change only when a pixel within 2 kReach + 1 changes. `changed` counts the changes made,
  // `touched[p]` is the count when one last came near p, `tried[p]` the count when p was last
  // tried: a pixel untouched since is not tried again.
  constexpr int kNear = 2 * kReach + 1;
  std::int64_t changed = 1;
  std::vector<std::int64_t> touched(kPixels, 1), tried(kPixels, 0);
  const auto touch = [&](int c) {
    const int cx = c % kWidth, cy = c / kWidth;
    for (int y = std::max(0, cy - kNear); y <= std::min(kHeight - 1, cy + kNear); ++y) {
      for (int x = std::max(0, cx - kNear); x <= std::min(kWidth - 1, cx + kNear); ++x) {
        touched[y * kWidth + x] = changed;
      }
    }
  };
  constexpr std::array<std::array<int, 2>, 8> kNeighbours{
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  for (bool again = true; again;) {
    again = false;
    for (int p = 0; p < kPixels; ++p) {
      if (tried[p] >= touched[p]) continue;
      tried[p] = changed;
      const int px = p % kWidth, py = p / kWidth;
      const int own = levels_[p];
      // The single change first, then the swaps in a fixed order; the first of equal gains wins.
      const int other = own == lower_[p] ? own + 1 : own - 1;
      std::int64_t best = Gain(p, level_[other] - level_[own], -1, 0, false);
      int partner = -1;
      for (const auto& [nx, ny] : kNeighbours) {
        const int rx = px + nx, ry = py + ny;
        if (rx < 0 || rx >= kWidth || ry < 0 || ry >= kHeight) continue;
        const int r = ry * kWidth + rx;
        const int theirs = levels_[r];
        if (theirs == own || !Changeable(p, theirs) || !Changeable(r, own)) continue;
        const std::int64_t step = level_[theirs] - level_[own];
        const std::int64_t gain = Gain(p, step, r, -step, false);
        if (gain < best) {
          best = gain;
          partner = r;
        }
      }
      if (best >= 0) continue;
      ++changed;
      again = true;
      if (partner < 0) {
        Gain(p, level_[other] - level_[own], -1, 0, true);
        levels_[p] = static_cast<std::uint8_t>(other);
      } else {
        const int theirs = levels_[partner];
        const std::int64_t step = level_[theirs] - level_[own];
        Gain(p, step, partner, -step, true);
        levels_[p] = static_cast<std::uint8_t>(theirs);
        levels_[partner] = static_cast<std::uint8_t>(own);
        touch(partner);
      }
      touch(p);
    }
  }
}

}  // namespace

std::int64_t SearchCost(const GrayPlane& gray, const LevelScale& scale, bool linear,
                        const LevelImage& levels) {
  return Search(gray, scale, linear, levels).Cost();
}

void SearchLevels(const GrayPlane& gray, const LevelScale& scale, bool linear, LevelImage& levels) {
  Search search(gray, scale, linear, levels);
  search.Run();
  search.Write(levels);
}

}  // namespace zektrel
