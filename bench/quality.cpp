// The picture-quality score of every level method: quality [--sigma S] PICTURE...
// Each picture's reference is its 16 : 11 centre window averaged to 128 x 88 in linear light:
// each pixel's luma (Rec. 601 weights on the sRGB codes) turned into light, then averaged. A
// method's result is shown in the display model's grays; both are blurred as the eye merges the
// dots (Gaussian, sigma one output pixel unless --sigma says otherwise) and compared in CIE L*: the
// RMSE and the mean shift, per picture and over all. A horizontal gray ramp is always added.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench/quality_methods.h"
#include "engine/blur.h"
#include "engine/display.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

GrayPlane LinearReference(const RgbView& source) {
  const int w = source.Width();
  const int h = source.Height();
  const bool wide = 11LL * w > 16LL * h;
  const double s = wide ? h / 88.0 : w / 128.0;
  const int span = static_cast<int>((wide ? 128 : 88) * s);
  const int x0 = wide ? (w - span) / 2 : 0;
  const int y0 = wide ? 0 : (h - span) / 2;
  GrayPlane reference;
  for (int i = 0; i < GrayPlane::kHeight; ++i) {
    const int r0 = static_cast<int>(i * s), r1 = static_cast<int>((i + 1) * s);
    for (int j = 0; j < GrayPlane::kWidth; ++j) {
      const int c0 = static_cast<int>(j * s), c1 = static_cast<int>((j + 1) * s);
      double sum = 0;
      for (int r = r0; r < r1; ++r) {
        const std::uint8_t* p = source.Row(y0 + r) + 3 * (x0 + c0);
        for (int c = c0; c < c1; ++c, p += 3) {
          sum += SrgbToLinear(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]);
        }
      }
      reference.At(j, i) = static_cast<float>(sum / ((r1 - r0) * (c1 - c0)));
    }
  }
  return reference;
}

double Lightness(double y) {
  const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
  return 116 * f - 16;
}

struct Score {
  double squares = 0;  // sum of squared L* differences
  double shift = 0;    // sum of L* differences
  long pixels = 0;
  void Add(const Score& other) {
    squares += other.squares;
    shift += other.shift;
    pixels += other.pixels;
  }
  double Rmse() const { return std::sqrt(squares / pixels); }
  double Shift() const { return shift / pixels; }
};

Score Compare(const GrayPlane& blurredReference, const LevelImage& result, double sigma) {
  const DisplayModel display;
  GrayPlane light;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) {
      light.At(x, y) = static_cast<float>(SrgbToLinear(display.codes[result.At(x, y) / 85]));
    }
  }
  const GrayPlane blurred = Blur(light, sigma);
  Score score;
  for (std::size_t i = 0; i < blurred.value.size(); ++i) {
    const double d = Lightness(blurred.value[i]) - Lightness(blurredReference.value[i]);
    score.squares += d * d;
    score.shift += d;
    ++score.pixels;
  }
  return score;
}

RgbImage GrayRamp() {
  RgbImage ramp(1024, 704);
  for (int y = 0; y < ramp.Height(); ++y) {
    for (int x = 0; x < ramp.Width(); ++x) {
      std::fill(ramp.Row(y) + 3 * x, ramp.Row(y) + 3 * x + 3, static_cast<std::uint8_t>(x / 4));
    }
  }
  return ramp;
}

}  // namespace
}  // namespace zektrel

int main(int argc, char** argv) {
  using namespace zektrel;
  const std::vector<QualityMethod> methods = QualityMethods();
  std::vector<Score> total(methods.size());
  double sigma = 1.0;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--sigma") {
    sigma = std::stod(argv[2]);
    first = 3;
  }
  const auto score = [&](const std::string& name, const RgbView& view) {
    const GrayPlane reference = Blur(LinearReference(view), sigma);
    std::printf("%-28s", name.c_str());
    for (std::size_t m = 0; m < methods.size(); ++m) {
      const Score s = Compare(reference, methods[m].convert(view), sigma);
      total[m].Add(s);
      std::printf(" %5.2f", s.Rmse());
    }
    std::printf("\n");
  };
  std::printf("sigma %.2f\n%-28s", sigma, "L* RMSE per picture");
  for (std::size_t m = 0; m < methods.size(); ++m) std::printf(" %5zu", m + 1);
  std::printf("\n");
  try {
    for (int i = first; i < argc; ++i) {
      SourcePicture picture = LoadSource(argv[i]);
      const std::string path = argv[i];
      score(path.substr(path.find_last_of('/') + 1), picture.Pixels().view);
    }
    const RgbImage ramp = GrayRamp();
    score("gray ramp", ramp.View());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quality: %s\n", e.what());
    return 1;
  }
  std::printf("\n| method | L* RMSE | mean L* shift |\n|---|---|---|\n");
  for (std::size_t m = 0; m < methods.size(); ++m) {
    std::printf("| %zu %s | %.3f | %+.3f |\n", m + 1, methods[m].name.c_str(), total[m].Rmse(),
                total[m].Shift());
  }
  return 0;
}
