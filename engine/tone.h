#pragma once

#include <utility>

#include "engine/averages.h"
#include "engine/gray_plane.h"

namespace zektrel {

// Tone controls on the 128 x 88 averages, before any level method. Every default is neutral:
// then ApplyTone changes nothing.
struct ToneSettings {
  int contrast = 0;         // --contrast -100 .. 100: slope 4^(contrast / 100) about mid-gray
  double gamma = 1.0;       // --gamma 0.2 .. 5: above 1 lightens the mid-tones
  int black = 0;            // --black: this gray and below become black
  int white = 255;          // --white: this gray and above become white
  double autoLevels = 0.0;  // --auto-levels: percent of pixels clipped at each end; 0 is off
  int sharpen = 0;          // --sharpen 0 .. 200: unsharp mask amount in percent, radius 1
  bool invert = false;      // --invert

  bool IsNeutral() const { return *this == ToneSettings{}; }
  bool operator==(const ToneSettings&) const = default;
};

// The black and white points ApplyTone stretches between: the tone's own, or with auto-levels
// the grays below and above which that percent of `gray` lies.
std::pair<double, double> TonePoints(const GrayPlane& gray, const ToneSettings& tone);

// In this order: black and white points (from the percentiles with auto-levels), contrast,
// gamma, sharpening, inversion. Values stay within 0 .. 255.
void ApplyTone(GrayPlane& gray, const ToneSettings& tone);

// The averages with the tone applied: the fractions for the methods that use them, rounded
// half up for the others, and their range.
GrayAverages TonedAverages(const GrayAverages& averages, const ToneSettings& tone);

}  // namespace zektrel
