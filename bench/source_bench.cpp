// Decode of a 24-megapixel JPEG through the source picture, beside a plain libjpeg decode with
// the same settings: into a freshly allocated bitmap (/1), and into one reused row (/0), as djpeg
// does, which is the decoding alone. Also the two whole paths on the same file: the window's
// open (one decode into a bitmap, conversion, both previews) and zkt's streamed conversion.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/photo.h"
#include "source/libjpeg.h"
#include "source/row_stream.h"
#include "source/source_picture.h"
#include "workspace/workspace.h"

namespace zektrel {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const std::vector<std::uint8_t>& Photo() {
  static const std::vector<std::uint8_t> bytes = EncodeJpeg(MakePhoto(kWidth, kHeight));
  return bytes;
}

const std::string& PhotoPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "zektrel_bench_24mp.jpg").string();
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Photo().data()),
              static_cast<std::streamsize>(Photo().size()));
    return p;
  }();
  return path;
}

void LoadSourceAndToRgb(benchmark::State& state) {
  const std::string& path = PhotoPath();
  for (auto _ : state) {
    SourcePicture picture = LoadSource(path);
    const RgbView view = SourceToRgb(picture);
    benchmark::DoNotOptimize(view.Row(view.Height() - 1)[0]);
  }
  state.counters["megapixels"] = kWidth * kHeight / 1e6;
  state.counters["file_MB"] = static_cast<double>(Photo().size()) / 1e6;
}
BENCHMARK(LoadSourceAndToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window that shows nothing: the workspace's own work, without painting.
class SilentWindow final : public WindowPort {
 public:
  std::optional<std::string> AskOpenFile() override { return std::nullopt; }
  std::optional<std::string> AskSaveFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> RunTextEditor(const std::string&) override { return std::nullopt; }
  ConversionSettings ReadSettings() override { return {}; }
  void SetSettings(const ConversionSettings&) override {}
  bool ReadScreenPreview() override { return false; }
  void SetAppendText(bool) override {}
  void SizeSourceView(int, int) override {}
  void PaintSourceView(const RgbView&) override {}
  void ShowPreviews(const LevelImage& converted, const BigView&) override {
    benchmark::DoNotOptimize(converted.At(0, 0));
  }
  void ShowFrame(const FrameRect&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowDocument(const DocumentState&) override {}
  bool Confirm(const std::string&) override { return false; }
  bool AskReplace(const std::string&) override { return false; }
  SaveChoice AskSaveChanges() override { return SaveChoice::Cancel; }
  void PostClose() override {}
  void RunInBackground(std::function<void()> work, std::function<void()> done,
                       std::shared_ptr<const DecodeProgress>) override {
    work();
    done();
  }
  std::optional<std::string> AskFolder() override { return std::nullopt; }
  void RunWithProgress(const std::string&, std::function<void()> work,
                       std::shared_ptr<DecodeProgress>) override {
    work();
  }
};

void WindowOpen(benchmark::State& state) {
  const std::string& path = PhotoPath();
  for (auto _ : state) {
    SilentWindow window;
    Workspace workspace(window);
    workspace.OpenFile(path);
    benchmark::DoNotOptimize(workspace.converted());
  }
}
BENCHMARK(WindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void StreamedConvert(benchmark::State& state) {
  const std::string& path = PhotoPath();
  const auto thread = static_cast<DecodeThread>(state.range(0));
  for (auto _ : state) {
    SourcePicture picture = LoadSource(path);
    LevelImage output;
    DitherGenerator dither;
    ConvertRows(SourceWidth(picture), SourceHeight(picture), ConversionSettings(), output, dither,
                [&](int firstRow, int endRow, const RowConsumer& addRow) {
                  StreamSourceRows(picture, firstRow, endRow, addRow, thread);
                });
    benchmark::DoNotOptimize(output.At(0, 0));
  }
}
BENCHMARK(StreamedConvert)
    ->ArgName("sameThread")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PlainLibjpegFloatDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Photo();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = cinfo.output_width * 3;
    const bool bitmap = state.range(0) == 1;
    auto* pixels =
        static_cast<std::uint8_t*>(std::malloc(stride * (bitmap ? cinfo.output_height : 1)));
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels + (bitmap ? cinfo.output_scanline * stride : 0);
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels[stride - 1]);
    std::free(pixels);
  }
}
BENCHMARK(PlainLibjpegFloatDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zektrel

BENCHMARK_MAIN();
