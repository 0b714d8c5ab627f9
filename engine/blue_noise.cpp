#include "engine/blue_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace zektrel {
namespace {

// The points placed so far and, for every cell, the Gaussian-weighted closeness of those points.
class Field {
 public:
  explicit Field(int size) : size_(size), on_(size * size, 0), energy_(size * size, 0) {
    constexpr double kSigma = 1.5;
    // Two periods of each row, so that a point's weights over a row are one contiguous run.
    weight_.resize(2 * size * size);
    for (int dy = 0; dy < size; ++dy) {
      for (int dx = 0; dx < 2 * size; ++dx) {
        const int ty = std::min(dy, size - dy);
        const int tx = std::min(dx % size, size - dx % size);
        const double w = std::exp(-(tx * tx + ty * ty) / (2 * kSigma * kSigma));
        weight_[dy * 2 * size + dx] = std::llround(w * (1 << 24));
      }
    }
  }

  int Count() const { return count_; }
  bool On(int p) const { return on_[p] != 0; }
  void Toggle(int p) {
    const int sign = on_[p] ? -1 : 1;
    on_[p] = !on_[p];
    count_ += sign;
    const int py = p / size_;
    const int px = p % size_;
    for (int y = 0; y < size_; ++y) {
      const std::int64_t* row = &weight_[((y - py + size_) % size_) * 2 * size_ + size_ - px];
      std::int64_t* energy = &energy_[y * size_];
      for (int x = 0; x < size_; ++x) energy[x] += sign * row[x];
    }
  }
  // The point with the most points close to it, and the empty cell with the fewest; ties go
  // to the first cell.
  int TightestCluster() const { return Extreme(true); }
  int LargestVoid() const { return Extreme(false); }

 private:
  int Extreme(bool onPoints) const {
    int best = -1;
    for (int p = 0; p < size_ * size_; ++p) {
      if (static_cast<bool>(on_[p]) != onPoints) continue;
      if (best < 0 || (onPoints ? energy_[p] > energy_[best] : energy_[p] < energy_[best])) {
        best = p;
      }
    }
    return best;
  }

  int size_;
  int count_ = 0;
  std::vector<char> on_;
  std::vector<std::int64_t> energy_;
  std::vector<std::int64_t> weight_;  // by toroidal offset (dy, dx), in units of 2^-24
};

}  // namespace

std::vector<std::uint16_t> VoidAndClusterRanks(int size) {
  const int cells = size * size;
  Field field(size);
  // A fixed random start of a tenth of the cells; minstd_rand is fully defined by the standard.
  std::minstd_rand random(1);
  while (field.Count() < cells / 10) {
    const int p = static_cast<int>(random() % cells);
    if (!field.On(p)) field.Toggle(p);
  }
  // Even the start out: move the tightest cluster's point into the largest void until the void
  // is the place the point came from.
  for (;;) {
    const int cluster = field.TightestCluster();
    field.Toggle(cluster);
    const int hole = field.LargestVoid();
    field.Toggle(hole);
    if (hole == cluster) break;
  }
  std::vector<std::uint16_t> rank(cells);
  const Field start = field;
  // The start's points take the low ranks, the most crowded last removed first...
  for (int r = field.Count() - 1; r >= 0; --r) {
    const int cluster = field.TightestCluster();
    field.Toggle(cluster);
    rank[cluster] = static_cast<std::uint16_t>(r);
  }
  // ... and the other cells the high ranks, the largest void first. Past half the cells this is
  // also the tightest cluster of the empty cells, since every cell's energies from points and
  // from empty cells add up to the same total.
  field = start;
  for (int r = field.Count(); r < cells; ++r) {
    const int hole = field.LargestVoid();
    field.Toggle(hole);
    rank[hole] = static_cast<std::uint16_t>(r);
  }
  return rank;
}

}  // namespace zektrel
