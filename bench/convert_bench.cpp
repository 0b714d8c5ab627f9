// ConvertImage on a 24-megapixel photo against the floor the tool stands on: libjpeg's
// floating-point decode of the same picture.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <jpeglib.h>

#include "bench/photo.h"
#include "engine/convert.h"

namespace zektrel {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const RgbImage& Photo() {
  static const RgbImage photo = MakePhoto(kWidth, kHeight);
  return photo;
}

void BM_ConvertImage(benchmark::State& state) {
  ConversionSettings settings;
  settings.grayMethod = static_cast<GrayMethod>(state.range(0));
  settings.levelMethod = static_cast<LevelMethod>(state.range(1));
  settings.brightness = static_cast<int>(state.range(2));
  const RgbView source = Photo().View();
  DitherGenerator dither;
  for (auto _ : state) {
    LevelImage output;
    ConvertImage(source, settings, output, dither);
    benchmark::DoNotOptimize(output);
  }
  state.counters["ns/pixel"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertImage)
    ->ArgNames({"gray", "levels", "brightness"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {100}})
    ->ArgsProduct({{0, 1}, {0}, {150, 110}})
    ->Unit(benchmark::kMillisecond);

void BM_DecodeJpegFloat(benchmark::State& state) {
  static const std::vector<std::uint8_t> jpeg = EncodeJpeg(Photo());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = &pixels[static_cast<std::size_t>(cinfo.output_scanline) * kWidth * 3];
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["ns/pixel"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeJpegFloat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zektrel

BENCHMARK_MAIN();
