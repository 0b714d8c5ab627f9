/*
 * Stretches, bends, sharpens and inverts gray values in place, and derives rounded averages from
 * the result. ApplyTone asks TonePoints for the two ends of the stretch, which come from
 * Percentiles when auto-levels is on. TonedAverages runs ApplyTone on a copy of the mean, so the
 * caller's averages stay unchanged.
 */
#include "engine/tone.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/blur.h"

namespace zektrel {
namespace {

// The values below which `percent` of the pixels lie, and above which as many lie.
std::pair<double, double> Percentiles(const GrayPlane& gray, double percent) {
  std::vector<float> sorted(gray.value.begin(), gray.value.end());
  // The plane must not be empty, since size() - 1 would wrap. For 11264 pixels at 1 percent, low
  // is index 112 and high is index 11151, each 112 places from its end.
  const auto last = static_cast<double>(sorted.size() - 1);
  const auto low = sorted.begin() + static_cast<std::ptrdiff_t>(std::floor(last * percent / 100));
  const auto high =
      sorted.begin() + static_cast<std::ptrdiff_t>(std::ceil(last * (1 - percent / 100)));
  std::nth_element(sorted.begin(), low, sorted.end());
  const double black = *low;
  std::nth_element(sorted.begin(), high, sorted.end());
  return {black, *high};
}

}  // namespace

std::pair<double, double> TonePoints(const GrayPlane& gray, const ToneSettings& tone) {
  if (tone.autoLevels > 0) return Percentiles(gray, tone.autoLevels);
  return {tone.black, tone.white};
}

void ApplyTone(GrayPlane& gray, const ToneSettings& tone) {
  if (tone.IsNeutral()) return;
  const auto [black, white] = TonePoints(gray, tone);
  // With white not above black, the stretch becomes a threshold at black instead of a division by
  // zero.
  const double span = white > black ? white - black : 0.0;
  const double slope = std::pow(4.0, tone.contrast / 100.0);
  for (float& v : gray.value) {
    double x = span > 0 ? (v - black) / span : (v > black ? 1.0 : 0.0);
    // At contrast 100 the slope is 4, so 0.6 becomes 0.9 and 0.7 is clipped to 1.
    x = std::clamp(0.5 + (std::clamp(x, 0.0, 1.0) - 0.5) * slope, 0.0, 1.0);
    if (tone.gamma != 1.0) x = std::pow(x, 1.0 / tone.gamma);
    v = static_cast<float>(255 * x);
  }
  if (tone.sharpen > 0) {
    const GrayPlane blurred = BlurOnePixel(gray);
    const double amount = tone.sharpen / 100.0;
    for (std::size_t i = 0; i < gray.value.size(); ++i) {
      const double sharp = gray.value[i] + amount * (gray.value[i] - blurred.value[i]);
      gray.value[i] = static_cast<float>(std::clamp(sharp, 0.0, 255.0));
    }
  }
  if (tone.invert) {
    for (float& v : gray.value) v = 255 - v;
  }
}

GrayAverages TonedAverages(const GrayAverages& averages, const ToneSettings& tone) {
  GrayAverages toned;
  toned.mean = averages.mean;
  ApplyTone(toned.mean, tone);
  for (std::size_t i = 0; i < toned.t.size(); ++i) {
    toned.t[i] = static_cast<std::uint8_t>(std::min(toned.mean.value[i] + 0.5f, 255.0f));
    toned.range.Include(toned.t[i]);
  }
  return toned;
}

}  // namespace zektrel
