// ConvertImage on a 24-megapixel photo (the window's path, its bands in parts on several
// threads) and the same reduction on one thread (zkt's streamed path), against the floor the
// tool stands on: libjpeg's floating-point decode of the same picture.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/photo.h"
#include "engine/conversion.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "engine/setting_tables.h"
#include "engine/turn.h"

namespace zektrel {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const RgbImage& Photo() {
  // Made on first use and then shared, so every benchmark here works on the same pixels and pays
  // for them once.
  static const RgbImage photo = MakePhoto(kWidth, kHeight);
  return photo;
}

// The benchmarks' arguments: positions in the gray and level method tables, the brightness.
ConversionSettings Settings(const benchmark::State& state) {
  ConversionSettings settings;
  settings.grayMethod = kGrayMethods.rows[static_cast<std::size_t>(state.range(0))].value;
  settings.levelMethod = kLevelMethods.rows[static_cast<std::size_t>(state.range(1))].value;
  settings.brightness = static_cast<int>(state.range(2));
  return settings;
}

// Lists the positions 0 to size - 1 of a method table as benchmark arguments, so a row added to
// the table is measured without a change here.
template <class Table>
std::vector<std::int64_t> Every(const Table& table) {
  std::vector<std::int64_t> positions(table.rows.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<std::int64_t>(i);
  return positions;
}

void CountPixels(benchmark::State& state) {
  // The invariant rate multiplies the pixels by the iterations and divides by the time; kInvert
  // turns that into time per pixel. The 24,000,000 pixels done in 48 ms come out as 2 ns each.
  state.counters["ns/pixel"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConvertImage(benchmark::State& state) {
  const ConversionSettings settings = Settings(state);
  const RgbView source = Photo().View();
  DitherGenerator dither;
  for (auto _ : state) {
    LevelImage output;
    ConvertImage(source, settings, output, dither);
    benchmark::DoNotOptimize(output);
  }
  CountPixels(state);
}
// The first product runs every gray method with every level method at brightness 100. The second
// varies the brightness with only the first level method, which keeps the number of runs down.
// Real time is used because the work is spread over threads, whose time the calling thread's CPU
// clock would not show.
BENCHMARK(BM_ConvertImage)
    ->ArgNames({"gray", "levels", "brightness"})
    ->ArgsProduct({Every(kGrayMethods), Every(kLevelMethods), {100}})
    ->ArgsProduct({Every(kGrayMethods), {0}, {150, 110}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReductionOneThread(benchmark::State& state) {
  const ConversionSettings settings = Settings(state);
  const RgbView source = Photo().View();
  for (auto _ : state) {
    GrayAverages averages;
    Reduction reduction(source.Width(), source.Height(), settings, averages);
    for (int y = reduction.FirstRow(); y < reduction.EndRow(); ++y) {
      reduction.AddRow(source.Row(y));
    }
    benchmark::DoNotOptimize(averages);
  }
  CountPixels(state);
}
BENCHMARK(BM_ReductionOneThread)
    ->ArgNames({"gray", "levels", "brightness"})
    ->ArgsProduct({Every(kGrayMethods), {0}, {100, 150, 110}})
    // A newer method's uncut grays.
    ->ArgsProduct({Every(kGrayMethods),
                   {static_cast<std::int64_t>(kLevelMethods.Position(LevelMethod::FloydSteinberg))},
                   {100, 110}})
    ->Unit(benchmark::kMillisecond);

// zkt's streamed path for a turned photo, the whole conversion on one thread: the stored rows
// come top to bottom, a band of them is held and added in the turned picture's order. Turn 0 is
// the unturned photo through the same path.
void BM_TurnedRowsOneThread(benchmark::State& state) {
  ConversionSettings settings;
  settings.brightness = static_cast<int>(state.range(1));
  Framing framing;
  framing.turn = std::array{kUnturned, kTurnRight, kTurnHalf, kMirrorLeftRight}[state.range(0)];
  const RgbView source = Photo().View();
  DitherGenerator dither;
  for (auto _ : state) {
    LevelImage output;
    ConvertFramedRows(source.Width(), source.Height(), framing, settings, output, dither,
                      [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
                        for (int y = first; y < end; ++y) add(source.Row(y));
                      });
    benchmark::DoNotOptimize(output);
  }
  CountPixels(state);
}
BENCHMARK(BM_TurnedRowsOneThread)
    ->ArgNames({"turn", "brightness"})
    ->ArgsProduct({{0, 1, 2, 3}, {100, 110}})
    ->Unit(benchmark::kMillisecond);

void BM_DecodeJpegFloat(benchmark::State& state) {
  static const std::vector<std::uint8_t> jpeg = EncodeJpeg(Photo());
  for (auto _ : state) benchmark::DoNotOptimize(PlainFloatDecode(jpeg, true));
  state.counters["ns/pixel"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeJpegFloat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zektrel

BENCHMARK_MAIN();
