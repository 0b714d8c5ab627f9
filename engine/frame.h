#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/convert.h"
#include "engine/image.h"
#include "engine/settings.h"
#include "engine/turn.h"

namespace zektrel {

// The part of a picture that maps onto 128 x 88: its top-left corner and how many picture
// pixels one output pixel spans (output row i takes window rows trunc(i s) .. trunc((i+1) s) - 1,
// likewise the columns).
struct Window {
  int x0 = 0;
  int y0 = 0;
  double scale = 1.0;
  // Its size as the window shows it, within the picture (the bands read no further).
  int width = 0;
  int height = 0;
};

// A window W pixels wide with its top-left corner at (x, y).
struct Crop {
  int x = 0;
  int y = 0;
  int width = 0;

  bool operator==(const Crop&) const = default;
};

// How the picture is framed beside the conversion settings: turned, then cut or fitted.
struct Framing {
  Turn turn;                 // the stored picture's turn, its own orientation included
  std::optional<Crop> crop;  // a window of the user's; none: the largest at the anchor
  bool fit = false;          // the whole picture, on a pad, instead of a window
  std::uint8_t pad = 255;    // the pad's gray
  bool enlarge = true;       // a picture smaller than the screen is enlarged by a whole factor

  bool operator==(const Framing&) const = default;
};

// A crop that does not lie within the picture; the message names the allowed ranges.
class FramingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What the reduction reads: the canvas, which is the (turned) picture itself, or for a fit the
// picture enlarged `factor` times with its top-left corner at (left, top) on a pad of one gray;
// and the window over the canvas.
struct Frame {
  int canvasWidth = 0;
  int canvasHeight = 0;
  int left = 0;
  int top = 0;
  int factor = 1;
  std::uint8_t pad = 255;
  Window window;
};

// The height of a window `width` pixels wide: 88 at 128, else trunc(88 width / 128) + 1.
constexpr int CropHeight(int width) { return width == 128 ? 88 : 11 * width / 16 + 1; }

// The window the anchor places across all `rows` rows of a wide picture: at scale rows / 88,
// as wide as its bands read. 128.0 * (rows / 88.0) is never within rounding of a whole number
// unless it is one, so its truncation is the anchor's own.
constexpr int FullHeightWidth(int rows) {
  if (rows == LevelImage::kHeight) return LevelImage::kWidth;
  return static_cast<int>(128.0 * (static_cast<double>(rows) / 88.0)) + 1;
}

// One rule for every window, the anchor's and the user's. A window W wide at (x, y) has scale
// W / 128 and CropHeight(W) rows; the last of them is the one its bottom band shares, so a window
// may also span every row of the picture with that row beyond it (as the anchor's of a wide or a
// 16 : 11 picture does), at the smaller of W / 128 and height / 88 and no wider than the anchor's.
// So every window the anchor shows can be typed, moved and given to --crop, and converts exactly
// as the anchor's.

// The widest window that fits a `width` x `height` picture; 0 when it is smaller than 128 x 88.
constexpr int MaxCropWidth(int width, int height) {
  if (width < LevelImage::kWidth || height < LevelImage::kHeight) return 0;
  return std::max(LevelImage::kWidth, std::min(width, FullHeightWidth(height)));
}

// The lowest top row of a window `cropWidth` wide (at most MaxCropWidth) in `height` rows.
constexpr int MaxCropY(int height, int cropWidth) {
  return std::max(0, height - CropHeight(cropWidth));
}

// The window of Crop `crop`; throws FramingError when it does not lie within the picture.
inline Window CropWindow(int width, int height, const Crop& crop) {
  const std::string picture =
      " for a " + std::to_string(width) + " × " + std::to_string(height) + " picture";
  const int widest = MaxCropWidth(width, height);
  if (widest == 0) {
    // Named by the side that is short, so that the words never call a wide picture small.
    const std::string shortSide = width >= LevelImage::kWidth     ? "lower than 88 rows"
                                  : height >= LevelImage::kHeight ? "narrower than 128 columns"
                                                                  : "smaller than 128 × 88";
    throw FramingError("no window fits" + picture + ", which is " + shortSide);
  }
  if (crop.width < LevelImage::kWidth || crop.width > widest) {
    throw FramingError("W must be 128 to " + std::to_string(widest) + picture);
  }
  const int xs = width - crop.width;
  const int ys = MaxCropY(height, crop.width);
  if (crop.x < 0 || crop.x > xs || crop.y < 0 || crop.y > ys) {
    throw FramingError("with W = " + std::to_string(crop.width) + " (" +
                       std::to_string(CropHeight(crop.width)) + " rows), X must be 0 to " +
                       std::to_string(xs) + " and Y 0 to " + std::to_string(ys) + picture);
  }
  if (CropHeight(crop.width) > height) {
    return Window{crop.x, 0, std::min(crop.width / 128.0, static_cast<double>(height) / 88.0),
                  crop.width, height};
  }
  return Window{crop.x, crop.y, crop.width / 128.0, crop.width, CropHeight(crop.width)};
}

// `crop` moved and sized to the nearest window that fits the picture, which is at least
// 128 x 88.
constexpr Crop ClampCrop(int width, int height, Crop crop) {
  crop.width = std::clamp(crop.width, LevelImage::kWidth, MaxCropWidth(width, height));
  crop.x = std::clamp(crop.x, 0, width - crop.width);
  crop.y = std::clamp(crop.y, 0, MaxCropY(height, crop.width));
  return crop;
}

// The largest 16 : 11 window at the anchor. Throws ConversionError for a picture smaller than
// the screen in its deciding dimension: it is never enlarged.
template <class Steps>
Window AnchorWindow(int width, int height, Anchor anchor) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  const bool wide = 11 * w > 16 * h;
  const double s = wide ? static_cast<double>(h) / 88.0 : static_cast<double>(w) / 128.0;
  if (!(s >= 1.0)) throw ConversionError("the picture is smaller than 128 x 88");
  const auto origin = [&](std::int64_t length, std::int64_t span) -> int {
    if (length > span && anchor == Anchor::Center) return static_cast<int>((length - span) / 2);
    if (anchor == Anchor::TopLeft) return 0;
    // A height of exactly 88 x s would put the window at row -1; it starts at row 0 instead.
    return static_cast<int>(std::max<std::int64_t>(0, length - span));
  };
  Window window;
  window.scale = s;
  if (wide) {
    const std::int64_t span = s == 1.0 ? 128 : Steps::TruncTimes(128, s) + 1;
    window.x0 = origin(w, span);
    window.width = static_cast<int>(std::min(span, w - window.x0));
    window.height = height;
  } else {
    const std::int64_t span = s == 1.0 ? 88 : Steps::TruncTimes(88, s) + 1;
    window.y0 = origin(h, span);
    window.width = width;
    window.height = static_cast<int>(std::min(span, h - window.y0));
  }
  return window;
}

// The whole picture in 128 x 88, keeping its proportions: a picture larger than the screen is
// laid on a pad to the screen's proportions and reduced as a whole; a smaller one is enlarged by
// the largest whole factor that fits (or kept as it is) and laid in the middle of the screen.
template <class Steps>
Frame FitFrame(int width, int height, std::uint8_t pad, bool enlarge) {
  Frame frame;
  frame.pad = pad;
  if (width <= LevelImage::kWidth && height <= LevelImage::kHeight) {
    frame.factor = enlarge ? std::min(LevelImage::kWidth / width, LevelImage::kHeight / height) : 1;
    frame.canvasWidth = LevelImage::kWidth;
    frame.canvasHeight = LevelImage::kHeight;
    frame.left = (LevelImage::kWidth - frame.factor * width) / 2;
    frame.top = (LevelImage::kHeight - frame.factor * height) / 2;
    return frame;
  }
  // The picture's longer side, against the screen's proportions, spans the window; the pad
  // fills exactly the rows (or columns) the bands read beside it.
  if (11 * std::int64_t{width} >= 16 * std::int64_t{height}) {
    frame.window.scale = width / 128.0;
    frame.canvasWidth = width;
    frame.canvasHeight = static_cast<int>(Steps::TruncTimes(88, frame.window.scale));
  } else {
    frame.window.scale = static_cast<double>(height) / 88.0;
    frame.canvasWidth = static_cast<int>(Steps::TruncTimes(128, frame.window.scale));
    frame.canvasHeight = height;
  }
  frame.left = (frame.canvasWidth - width) / 2;
  frame.top = (frame.canvasHeight - height) / 2;
  return frame;
}

// The frame of a `width` x `height` picture (already turned): a fit, the crop, or the largest
// window at the anchor. Throws FramingError or ConversionError.
template <class Steps>
Frame MakeFrame(int width, int height, const Framing& framing, Anchor anchor) {
  if (framing.fit) return FitFrame<Steps>(width, height, framing.pad, framing.enlarge);
  Frame frame;
  frame.canvasWidth = width;
  frame.canvasHeight = height;
  frame.window = framing.crop ? CropWindow(width, height, *framing.crop)
                              : AnchorWindow<Steps>(width, height, anchor);
  return frame;
}

}  // namespace zektrel
