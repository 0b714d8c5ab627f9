#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zektrel {

// Gray values of a row of BGR pixels, equal for every pixel to the extended formulas of Steps.
// The exact value of a formula is a fraction; its extended evaluation can fall on the other side
// of a whole number only where the exact value is itself whole, so only those pixels need the
// extended steps. A gray pixel (B = G = R = g) gives exactly g under both formulas.
template <class Steps>
void LuminanceRow(const std::uint8_t* bgr, int count, std::uint8_t* gray) {
  for (int x = 0; x < count; ++x, bgr += 3) {
    const unsigned weighted = 114u * bgr[0] + 587u * bgr[1] + 299u * bgr[2];
    const unsigned whole = weighted / 1000;
    gray[x] = static_cast<std::uint8_t>(whole);
    if (weighted == whole * 1000 && !(bgr[0] == bgr[1] && bgr[1] == bgr[2])) [[unlikely]] {
      gray[x] = static_cast<std::uint8_t>(Steps::Luminance(bgr[0], bgr[1], bgr[2]));
    }
  }
}

// A third of all pixels have a whole channel mean, too many to evaluate one by one: a table,
// built on first use, marks those whose extended mean falls one below the exact one.
template <class Steps>
class MeanCorrections {
 public:
  static const MeanCorrections& Get() {
    static const MeanCorrections table;
    return table;
  }
  int At(int blue, int green, int red) const {
    const std::size_t index = (static_cast<std::size_t>(blue) << 16) | (green << 8) | red;
    return (bits_[index >> 6] >> (index & 63)) & 1;
  }

 private:
  MeanCorrections() : bits_(std::size_t{1} << 18) {
    for (int b = 0; b < 256; ++b) {
      for (int g = 0; g < 256; ++g) {
        for (int r = (3 - (b + g) % 3) % 3; r < 256; r += 3) {
          if (Steps::Mean(b, g, r) != (b + g + r) / 3) {
            const std::size_t index = (static_cast<std::size_t>(b) << 16) | (g << 8) | r;
            bits_[index >> 6] |= std::uint64_t{1} << (index & 63);
          }
        }
      }
    }
  }
  std::vector<std::uint64_t> bits_;
};

template <class Steps>
void MeanRow(const std::uint8_t* bgr, int count, std::uint8_t* gray) {
  const MeanCorrections<Steps>& corrections = MeanCorrections<Steps>::Get();
  for (int x = 0; x < count; ++x, bgr += 3) {
    const unsigned total = 0u + bgr[0] + bgr[1] + bgr[2];
    gray[x] = static_cast<std::uint8_t>(total / 3 - corrections.At(bgr[0], bgr[1], bgr[2]));
  }
}

}  // namespace zektrel
