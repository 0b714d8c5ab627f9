// The level methods on the 128 x 88 averages of a photo-like picture, the tone controls, and
// the one-time making of the blue-noise matrix.
#include <benchmark/benchmark.h>

#include "bench/photo.h"
#include "engine/blue_noise.h"
#include "engine/diffusion.h"
#include "engine/ordered.h"
#include "engine/tone.h"

namespace zektrel {
namespace {

// The photo itself at 128 x 88: its grays stand in for the averages.
const GrayPlane& Averages() {
  // The lambda runs once, on the first call, so later benchmarks reuse the finished plane.
  static const GrayPlane plane = [] {
    const RgbImage photo = MakePhoto(GrayPlane::kWidth, GrayPlane::kHeight);
    GrayPlane gray;
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      for (int x = 0; x < GrayPlane::kWidth; ++x) {
        const std::uint8_t* p = photo.Row(y) + 3 * x;
        // The weights add up to 1000, so the result stays within 0 to 255. The integer division
        // drops the fraction: bytes 10, 20, 30 give 21850 / 1000 = 21.
        gray.At(x, y) = static_cast<float>((p[0] * 114 + p[1] * 587 + p[2] * 299) / 1000);
      }
    }
    return gray;
  }();
  return plane;
}

// The order matters: the "kernel" argument is a position in this array, and the registration below
// lists 0 to 4.
const DiffusionKernel* const kKernels[] = {&kFloydSteinberg, &kAtkinson, &kJarvisJudiceNinke,
                                           &kStucki, &kSierraLite};

void BM_Diffusion(benchmark::State& state) {
  const DiffusionKernel& kernel = *kKernels[state.range(0)];
  const LevelScale scale({}, state.range(1) != 0);
  for (auto _ : state) {
    LevelImage output;
    DiffuseLevels(Averages(), kernel, {}, scale, output);
    benchmark::DoNotOptimize(output);
  }
}
// All five kernels run with the linear scale, and only the first also without it: six runs in all.
BENCHMARK(BM_Diffusion)
    ->ArgNames({"kernel", "linear"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1}})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_Ordered(benchmark::State& state) {
  static const ThresholdMatrix bayer4 = BayerMatrix(4);
  static const ThresholdMatrix bayer8 = BayerMatrix(8);
  // BlueNoise64() is called here, before the loop, so the cost of making its matrix stays out of
  // the timings.
  const ThresholdMatrix* matrices[] = {&bayer4, &bayer8, &BlueNoise64()};
  const ThresholdMatrix& matrix = *matrices[state.range(0)];
  const LevelScale scale({}, true);
  for (auto _ : state) {
    LevelImage output;
    OrderLevels(Averages(), matrix, scale, output);
    benchmark::DoNotOptimize(output);
  }
}
BENCHMARK(BM_Ordered)->ArgName("matrix")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ToneAll(benchmark::State& state) {
  const ToneSettings tone{.contrast = 20, .gamma = 1.2, .autoLevels = 0.5, .sharpen = 50};
  for (auto _ : state) {
    // ApplyTone works in place, so each iteration needs a fresh copy of the plane; the copying is
    // timed along with it.
    GrayPlane gray = Averages();
    ApplyTone(gray, tone);
    benchmark::DoNotOptimize(gray);
  }
}
BENCHMARK(BM_ToneAll)->Unit(benchmark::kMicrosecond);

void BM_MakeBlueNoise(benchmark::State& state) {
  // Calls the ranking itself instead of BlueNoise64(), so that the full work is done in each
  // iteration.
  for (auto _ : state) benchmark::DoNotOptimize(VoidAndClusterRanks(64));
}
BENCHMARK(BM_MakeBlueNoise)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zektrel

BENCHMARK_MAIN();
