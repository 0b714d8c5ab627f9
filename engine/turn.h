#pragma once

#include "engine/image.h"

namespace zektrel {

// How a picture is turned and mirrored: one of the eight ways to lay a rectangle down again.
// Turned pixel (x, y) is stored pixel (sx, sy), where u is x (mirrored across the turned picture
// if mirrorX), v is y (mirrored if mirrorY) and (sx, sy) = (v, u) if transpose, else (u, v).
struct Turn {
  bool transpose = false;
  bool mirrorX = false;
  bool mirrorY = false;

  bool operator==(const Turn&) const = default;
};

inline constexpr Turn kUnturned{};
inline constexpr Turn kTurnRight{true, true, false};  // 90 degrees clockwise
inline constexpr Turn kTurnHalf{false, true, true};   // 180 degrees
inline constexpr Turn kTurnLeft{true, false, true};   // 270 degrees clockwise
inline constexpr Turn kMirrorLeftRight{false, true, false};
inline constexpr Turn kMirrorTopBottom{false, false, true};

// The picture turned by `first`, and that turned by `second`.
constexpr Turn Then(Turn first, Turn second) {
  // Each turn is a signed permutation taking a displacement in the turned picture to one in the
  // stored picture; the second turn's acts first.
  struct Matrix {
    int a, b, c, d;  // (sx, sy) = (a x + b y, c x + d y)
  };
  const auto matrix = [](Turn t) {
    const int mx = t.mirrorX ? -1 : 1;
    const int my = t.mirrorY ? -1 : 1;
    return t.transpose ? Matrix{0, my, mx, 0} : Matrix{mx, 0, 0, my};
  };
  const Matrix f = matrix(first);
  const Matrix s = matrix(second);
  const Matrix m{f.a * s.a + f.b * s.c, f.a * s.b + f.b * s.d, f.c * s.a + f.d * s.c,
                 f.c * s.b + f.d * s.d};
  if (m.b == 0) return Turn{false, m.a < 0, m.d < 0};
  return Turn{true, m.c < 0, m.b < 0};
}

constexpr int TurnedWidth(Turn turn, int width, int height) {
  return turn.transpose ? height : width;
}
constexpr int TurnedHeight(Turn turn, int width, int height) {
  return turn.transpose ? width : height;
}

// The picture turned as `turn` says, in memory (for the view, and for a tiny picture that is
// enlarged).
RgbImage TurnImage(const RgbView& source, Turn turn);

}  // namespace zektrel
