/*
 * Builds a turned copy of a picture by walking the result in order and fetching for each pixel the
 * stored one it comes from.
 */
#include "engine/turn.h"

#include <cstring>

namespace zektrel {

RgbImage TurnImage(const RgbView& source, Turn turn) {
  const int width = TurnedWidth(turn, source.Width(), source.Height());
  const int height = TurnedHeight(turn, source.Width(), source.Height());
  RgbImage turned(width, height);
  for (int y = 0; y < height; ++y) {
    const int v = turn.mirrorY ? height - 1 - y : y;
    std::uint8_t* out = turned.Row(y);
    if (!turn.transpose) {
      const std::uint8_t* row = source.Row(v);
      for (int x = 0; x < width; ++x, out += 3) {
        std::memcpy(out, row + 3 * (turn.mirrorX ? width - 1 - x : x), 3);
      }
      continue;
    }
    // Turned row y is stored column v, read down the stored rows.
    for (int x = 0; x < width; ++x, out += 3) {
      // With kTurnRight, turned (0, 0) reads column 0 of the last stored row, so the bottom left
      // corner comes to the top left.
      std::memcpy(out, source.Row(turn.mirrorX ? width - 1 - x : x) + 3 * v, 3);
    }
  }
  return turned;
}

}  // namespace zektrel
