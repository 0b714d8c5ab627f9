#include "bench/quality_methods.h"

#include "engine/convert.h"
#include "engine/diffusion.h"
#include "engine/ordered.h"

namespace zektrel {
namespace {

GrayPlane Averages(const RgbView& source) {
  const GrayAverages averages = ReduceImage(source, {});
  GrayPlane plane;
  for (int y = 0; y < GrayPlane::kHeight; ++y) {
    for (int x = 0; x < GrayPlane::kWidth; ++x) plane.At(x, y) = averages.At(x, y);
  }
  return plane;
}

QualityMethod Original(std::string name, LevelMethod method) {
  return {std::move(name), [method](const RgbView& source) {
            ConversionSettings settings;
            settings.levelMethod = method;
            LevelImage output;
            DitherGenerator dither;
            ConvertImage(source, settings, output, dither);
            return output;
          }};
}

QualityMethod Diffused(std::string name, const DiffusionKernel& kernel, bool linear) {
  return {std::move(name), [&kernel, linear](const RgbView& source) {
            LevelImage output;
            DiffuseLevels(Averages(source), kernel, {}, LevelScale({}, linear), output);
            return output;
          }};
}

QualityMethod Ordered(std::string name, const ThresholdMatrix& matrix, bool linear) {
  return {std::move(name), [&matrix, linear](const RgbView& source) {
            LevelImage output;
            OrderLevels(Averages(source), matrix, LevelScale({}, linear), output);
            return output;
          }};
}

}  // namespace

std::vector<QualityMethod> QualityMethods() {
  static const ThresholdMatrix bayer4 = BayerMatrix(4);
  static const ThresholdMatrix bayer8 = BayerMatrix(8);
  return {Original("uniform", LevelMethod::Uniform),
          Original("maxmin", LevelMethod::MaxMin),
          Original("dither", LevelMethod::Dither),
          {"nearest",
           [](const RgbView& source) {
             const GrayPlane gray = Averages(source);
             const LevelScale scale({}, true);
             LevelImage output;
             for (int y = 0; y < GrayPlane::kHeight; ++y) {
               for (int x = 0; x < GrayPlane::kWidth; ++x) {
                 output.Set(x, y, 85 * scale.Nearest(scale.Working(gray.At(x, y))));
               }
             }
             return output;
           }},
          Diffused("floyd-steinberg", kFloydSteinberg, true),
          Diffused("atkinson", kAtkinson, true),
          Diffused("jarvis", kJarvisJudiceNinke, true),
          Diffused("stucki", kStucki, true),
          Diffused("sierra-lite", kSierraLite, true),
          Ordered("bayer4", bayer4, true),
          Ordered("bayer8", bayer8, true),
          Ordered("blue-noise", BlueNoise64(), true),
          Diffused("floyd-steinberg --no-linear", kFloydSteinberg, false),
          Ordered("bayer8 --no-linear", bayer8, false)};
}

}  // namespace zektrel
