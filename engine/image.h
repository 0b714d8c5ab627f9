#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zektrel {

// A rectangle of a picture, in pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct SourceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const SourceRect&) const = default;
};

// A read-only BGR raster: rows top to bottom, three bytes a pixel in the order blue, green, red.
// It views pixels owned elsewhere (an RgbImage, a decoded bitmap), so a picture is read where it
// lies instead of being copied first.
class RgbView {
 public:
  RgbView() = default;
  RgbView(int width, int height, std::ptrdiff_t stride, const std::uint8_t* pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }  // bytes from one row to the next
  // A row outside 0 .. Height() - 1 throws std::out_of_range: a read past the edge is a fault,
  // never silently clamped.
  const std::uint8_t* Row(int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  const std::uint8_t* pixels_ = nullptr;
};

// A BGR raster that owns its pixels, rows packed without padding; starts all white.
class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t* Row(int y);
  const std::uint8_t* Row(int y) const { return View().Row(y); }
  RgbView View() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

class LevelImage;

// `image` at width x height: each pixel takes the level of the image pixel it falls on (never a
// blend), rows top to bottom, written to `out`.
void SampleLevels(const LevelImage& image, int width, int height, std::uint8_t* out);

// `image` with every pixel repeated scale x scale times: (128 x scale) x (88 x scale) channel
// values, rows top to bottom, written to `out`.
void EnlargeLevels(const LevelImage& image, int scale, std::uint8_t* out);

// The 128 x 88 result. Its three channels are equal in every pixel, so one byte a pixel holds
// the channel value; once a conversion has finished it is 0, 85, 170 or 255 (level x 85).
class LevelImage {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 88;

  LevelImage() { pixels_.fill(255); }

  std::uint8_t At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, std::uint8_t value) { pixels_[Index(x, y)] = value; }
  // kWidth channel values of row y, for drawing and packing a whole row at once.
  const std::uint8_t* Row(int y) const { return &pixels_[Index(0, y)]; }

  bool operator==(const LevelImage&) const = default;

  // Where pixel (x, y) of a 128 x 88 raster lies, row by row; outside it std::out_of_range.
  static std::size_t Index(int x, int y);

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_;
};

}  // namespace zektrel
