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
#include "source/jpeg_bands.h"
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

// `bytes` written to the temporary folder as zektrel_bench_`name`.jpg; its path.
std::string WriteTempJpeg(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zektrel_bench_" + name + ".jpg")).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

const std::string& PhotoPath() {
  static const std::string path = WriteTempJpeg("24mp", Photo());
  return path;
}

void LoadSourceAndToRgb(benchmark::State& state) {
  const std::string& path = PhotoPath();
  for (auto _ : state) {
    SourcePicture picture = LoadSource(path);
    const RgbView view = picture.Pixels().view;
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
  ConversionSettings PeekSettings() override { return {}; }
  void SetSettings(const ConversionSettings&) override {}
  bool ReadScreenPreview() override { return false; }
  void SetAppendText(bool) override {}
  void SizeSourceView(int, int) override {}
  void PaintSourceView(const RgbView&) override {}
  void ShowPreviews(const LevelImage& converted, const BigView&) override {
    benchmark::DoNotOptimize(converted.At(0, 0));
  }
  void ShowFrame(const FrameRect&) override {}
  void ShowBefore(const FrameRect&, std::uint8_t) override {}
  void ShowHistogram(const ToneHistogram&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ShowDocument(const DocumentState&) override {}
  bool Confirm(const std::string&) override { return false; }
  std::optional<std::string> AskSubstitute(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool AskReplace(const std::string&) override { return false; }
  SaveChoice AskSaveChanges() override { return SaveChoice::Cancel; }
  void PostClose() override {}
  void RunInBackground(std::function<void()> work, std::function<void()> done,
                       std::shared_ptr<const DecodeProgress>) override {
    work();
    done();
  }
  std::optional<std::string> AskExportFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskPresetName(const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskPreset(const std::vector<std::string>&) override {
    return std::nullopt;
  }
  void ShowFramingChoices(bool, std::uint8_t, bool) override {}
  std::optional<std::string> AskFolder() override { return std::nullopt; }
  OfferedPicture ClipboardPicture() override { return {}; }
  std::optional<BatchChoice> AskBatchChoice(std::size_t) override { return std::nullopt; }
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

// zkt's conversion of the photo at `path` with `cores` cores: only the window reconstructed, by
// one decoder or by several, each on its part.
void ConvertOnCores(benchmark::State& state, const std::string& path, int cores) {
  for (auto _ : state) {
    SourcePicture picture = LoadSource(path);
    LevelImage output;
    DitherGenerator dither;
    PictureRows rows(picture, {cores, cores});
    ConvertRows(picture.Width(), picture.Height(), ConversionSettings(), output, dither, rows);
    benchmark::DoNotOptimize(output.At(0, 0));
  }
}

void StreamedConvert(benchmark::State& state) {
  ConvertOnCores(state, PhotoPath(), static_cast<int>(state.range(0)));
}
BENCHMARK(StreamedConvert)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window's open decode into its one bitmap on N cores, idle or not.
void DecodeOnCores(benchmark::State& state) {
  const int cores = static_cast<int>(state.range(0));
  for (auto _ : state) {
    JpegMessages messages;
    const JpegBitmap bitmap = DecodeJpegOnCores(Photo(), messages, {cores, cores});
    benchmark::DoNotOptimize(bitmap.pixels.get()[0]);
  }
}
BENCHMARK(DecodeOnCores)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each band's rows into one row of its own: the decoding alone.
class DiscardRows final : public JpegRowTarget {
 public:
  explicit DiscardRows(int width) : row_(static_cast<std::size_t>(width) * 3) {}
  bool Start(int, int) noexcept override { return true; }
  std::uint8_t* Row(int) noexcept override { return row_.data(); }
  bool RowDone(int) noexcept override { return true; }

 private:
  std::vector<std::uint8_t> row_;
};

// The whole picture by N decoders, each skipping to its band (bands sized by JpegBandSplits):
// the curve that sets how many decoders one picture gets.
void DecodersOnOnePicture(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Photo();
  const JpegLayout layout = ReadJpegLayout(bytes);
  const int decoders = static_cast<int>(state.range(0));
  const SourceRect all{0, 0, kWidth, kHeight};
  std::vector<int> starts{0};
  for (const int split : JpegBandSplits(layout, all, decoders)) starts.push_back(split);
  starts.push_back(kHeight);
  std::vector<DiscardRows> targets(static_cast<std::size_t>(decoders), DiscardRows(kWidth));
  std::vector<JpegBand> bands;
  for (int b = 0; b < decoders; ++b) bands.push_back({starts[b], starts[b + 1], &targets[b]});
  for (auto _ : state) {
    JpegMessages messages;
    benchmark::DoNotOptimize(DecodeJpegBands(bytes, layout, messages, bands, 0, 0).rows);
  }
}
BENCHMARK(DecodersOnOnePicture)
    ->ArgName("decoders")
    ->DenseRange(1, 4)
    ->Arg(6)
    ->Arg(8)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 20-megapixel photos of the targets: a 4:2:0 portrait, a 4:2:2 landscape, the landscape
// with a restart marker every MCU row.
const std::vector<std::uint8_t>& TwentyMegapixels(int which) {
  static const std::vector<std::uint8_t> photos[] = {EncodeJpeg(MakePhoto(3391, 6028)),
                                                     EncodeJpeg(MakePhoto(6028, 3391), 1),
                                                     EncodeJpeg(MakePhoto(6028, 3391), 1, 1)};
  return photos[which];
}

const std::string& TwentyMegapixelPath(int which) {
  static const std::string names[] = {"portrait", "landscape", "restarts"};
  static std::string written[3];
  if (written[which].empty()) written[which] = WriteTempJpeg(names[which], TwentyMegapixels(which));
  return written[which];
}

// zkt's conversion of each 20-megapixel photo (portrait, landscape, restarts) with 1 and 15
// cores, beside the plain decode of the same photo into one reused row.
void TwentyMegapixelConvert(benchmark::State& state) {
  ConvertOnCores(state, TwentyMegapixelPath(static_cast<int>(state.range(0))),
                 static_cast<int>(state.range(1)));
}
BENCHMARK(TwentyMegapixelConvert)
    ->ArgNames({"photo", "cores"})
    ->ArgsProduct({{0, 1, 2}, {1, 15}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PlainLibjpegFloatDecode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainFloatDecode(Photo(), state.range(0) == 1));
}
BENCHMARK(PlainLibjpegFloatDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void TwentyMegapixelPlainDecode(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PlainFloatDecode(TwentyMegapixels(static_cast<int>(state.range(0))), false));
  }
}
BENCHMARK(TwentyMegapixelPlainDecode)
    ->ArgName("photo")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zektrel

BENCHMARK_MAIN();
