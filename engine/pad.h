#pragma once

#include "engine/frame.h"
#include "engine/image.h"

namespace zektrel {

// A fitted picture's pad is the gray asked for, whatever the tone and the level method do to the
// picture: every output pixel that shows no pixel of the `width` x `height` (turned) picture
// takes the level of the pad's gray band (0-63 black, 64-127, 128-191, 192-255 white), which is
// what the first method gives it untouched. No error is diffused into it, no dot dithered.
template <class Steps>
void KeepPad(const Frame& frame, int width, int height, LevelImage& output) {
  const auto padOnly = [&](int i, int origin, int first, int span) {
    const int from = origin + static_cast<int>(Steps::TruncTimes(i, frame.window.scale));
    const int to = origin + static_cast<int>(Steps::TruncTimes(i + 1, frame.window.scale));
    return to <= first || from >= first + span;
  };
  const auto level = static_cast<std::uint8_t>(85 * (frame.pad / 64));
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    const bool row = padOnly(y, frame.window.y0, frame.top, frame.factor * height);
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      if (row || padOnly(x, frame.window.x0, frame.left, frame.factor * width)) {
        output.Set(x, y, level);
      }
    }
  }
}

}  // namespace zektrel
