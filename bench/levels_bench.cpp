// The level methods on the 128 x 88 averages of a photo-like picture (every method of the table
// that matches light against the display model, by its name, in light and in codes), the tone
// controls, and the one-time making of the blue-noise matrix.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/photo.h"
#include "engine/blue_noise.h"
#include "engine/setting_tables.h"
#include "engine/tone.h"

namespace zektrel {
namespace {

// The photo itself at 128 x 88: its grays stand in for the averages.
const GrayAverages& Averages() {
  static const GrayAverages averages = [] {
    const RgbImage photo = MakePhoto(GrayPlane::kWidth, GrayPlane::kHeight);
    GrayAverages gray;
    for (int y = 0; y < GrayPlane::kHeight; ++y) {
      for (int x = 0; x < GrayPlane::kWidth; ++x) {
        const std::uint8_t* p = photo.Row(y) + 3 * x;
        gray.mean.At(x, y) = static_cast<float>((p[0] * 114 + p[1] * 587 + p[2] * 299) / 1000);
      }
    }
    return gray;
  }();
  return averages;
}

void BM_Levels(benchmark::State& state, const LevelMethodRow& method, bool linear) {
  ConversionSettings settings;
  settings.levelMethod = method.value;
  settings.linear = linear;
  DitherGenerator dither;
  for (auto _ : state) {
    LevelImage output;
    method.pass(Averages(), settings, dither, output);
    benchmark::DoNotOptimize(output);
  }
}

void BM_ToneAll(benchmark::State& state) {
  const ToneSettings tone{.contrast = 20, .gamma = 1.2, .autoLevels = 0.5, .sharpen = 50};
  for (auto _ : state) {
    GrayPlane gray = Averages().mean;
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

int main(int argc, char** argv) {
  using namespace zektrel;
  for (const LevelMethodRow& method : kLevelMethods.Shown()) {
    if (method.family == LevelFamily::Original) continue;
    for (const bool linear : {true, false}) {
      const std::string name =
          "BM_Levels/" + std::string(method.label.name) + (linear ? "" : "/no-linear");
      benchmark::RegisterBenchmark(name.c_str(), BM_Levels, kLevelMethods.RowOf(method.value),
                                   linear)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
