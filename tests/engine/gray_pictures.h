#pragma once

#include <string>
#include <vector>

#include "engine/gray_plane.h"
#include "tests/engine/noise.h"

namespace zektrel::test {

struct GrayPicture {
  std::string name;
  GrayPlane gray;
};

// 128 x 88 grays that test the level methods where they go wrong: a ramp, a photo-like
// picture, flat fields (at the levels, beside them and between), checkerboards of one and two
// pixels, and one-pixel lines.
inline std::vector<GrayPicture> GrayPictures() {
  std::vector<GrayPicture> pictures;
  const auto add = [&](std::string name, auto gray) {
    GrayPicture picture{std::move(name), {}};
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      for (int x = 0; x < GrayPlane::kWidth; ++x) picture.gray.At(x, y) = gray(x, y);
    }
    pictures.push_back(std::move(picture));
  };
  add("ramp", [](int x, int) { return static_cast<float>(x * 255 / 127.0); });
  const RgbImage photo = Noise(GrayPlane::kWidth, GrayPlane::kHeight, 7);
  add("photo", [&](int x, int y) {
    const std::uint8_t* p = photo.Row(y) + 3 * x;
    return static_cast<float>(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]);
  });
  for (const float code : {0.0f, 3.0f, 40.0f, 85.0f, 128.5f, 200.0f, 235.0f, 255.0f}) {
    add("flat " + std::to_string(code), [code](int, int) { return code; });
  }
  add("checkerboard", [](int x, int y) { return (x + y) % 2 == 0 ? 0.0f : 255.0f; });
  add("checkerboard of two",
      [](int x, int y) { return (x / 2 + y / 2) % 2 == 0 ? 60.0f : 190.0f; });
  add("one-pixel lines", [](int x, int y) { return x == 40 || y == 30 ? 20.0f : 230.0f; });
  return pictures;
}

}  // namespace zektrel::test
