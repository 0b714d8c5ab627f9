#include "fuzz/source_input.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdint>
#include <optional>

#include "engine/convert.h"
#include "engine/setting_tables.h"
#include "fuzz/check.h"
#include "fuzz/temp_input.h"
#include "source/row_stream.h"
#include "source/source_picture.h"

namespace zektrel::fuzz {
namespace {

// Decoding and converting take time in proportion to the declared size, and a small file may
// rightly declare a large picture; above this the input is only loaded, so that one slow but
// correct input is not mistaken for a hang. libjpeg-turbo's own fuzzers skip large pictures
// the same way.
constexpr std::int64_t kMaxFuzzedPixels = std::int64_t{1} << 22;

// Qt allocates the whole bitmap while loading, so for BMP and PNG the declared size is looked at
// before LoadSource.
bool QtDeclaresTooMuch(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  if (extension == ".jpg") return false;
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, extension == ".bmp" ? "bmp" : "png");
  reader.setAutoDetectImageFormat(false);
  const QSize declared = reader.size();
  return declared.isValid() &&
         std::int64_t{declared.width()} * declared.height() > kMaxFuzzedPixels;
}

// Every byte of every row is read, so a view that claims more than it holds shows up at once.
unsigned ReadEveryPixel(const RgbView& view) {
  unsigned sum = 0;
  for (int y = 0; y < view.Height(); ++y) {
    const std::uint8_t* row = view.Row(y);
    for (int i = 0; i < 3 * view.Width(); ++i) sum += row[i];
  }
  return sum;
}

bool AllIn(const LevelImage& image, bool (*allowed)(int)) {
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      if (!allowed(image.At(x, y))) return false;
    }
  }
  return true;
}

// The converted picture, or nothing after the conversion error (which leaves the output white).
std::optional<LevelImage> ConvertWhole(const RgbView& pixels, const ConversionSettings& settings) {
  LevelImage output;
  DitherGenerator dither;
  try {
    ConvertImage(pixels, settings, output, dither);
  } catch (const ConversionError&) {
    ZEKTREL_FUZZ_CHECK(AllIn(output, [](int v) { return v == 255; }));
    return std::nullopt;
  }
  return output;
}

}  // namespace

// Every combination of choices, one number each: the position in the first table, then in the
// next ones, each counted in units of the combinations before it.
std::size_t Combinations() {
  std::size_t count = 1;
  ForEachSettingTable([&](const auto& table) { count *= table.rows.size(); });
  return count;
}

ConversionSettings SettingsFrom(const std::uint8_t* data) {
  std::size_t choice = data[0] % Combinations();
  ConversionSettings settings;
  ForEachSettingTable([&](const auto& table) {
    settings.*table.field = table.rows[choice % table.rows.size()].value;
    choice /= table.rows.size();
  });
  settings.brightness = data[1] % 201;
  return settings;
}

std::string SettingsBytes(const ConversionSettings& settings) {
  std::size_t choice = 0;
  std::size_t unit = 1;
  ForEachSettingTable([&](const auto& table) {
    choice += table.Position(settings.*table.field) * unit;
    unit *= table.rows.size();
  });
  return {static_cast<char>(choice), static_cast<char>(settings.brightness)};
}

void RunPictureInput(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  if (size < kSettingsBytes) return;
  const ConversionSettings settings = SettingsFrom(data);
  data += kSettingsBytes;
  size -= kSettingsBytes;
  if (QtDeclaresTooMuch(data, size, extension)) return;

  const std::string& path = ScratchPath("picture" + extension);
  WriteScratch(path, data, size);
  std::optional<SourcePicture> picture;
  try {
    picture.emplace(LoadSource(path));
  } catch (const SourceLoadError&) {
    return;
  }
  const std::int64_t width = SourceWidth(*picture);
  const std::int64_t height = SourceHeight(*picture);
  ZEKTREL_FUZZ_CHECK(width >= 0 && height >= 0);
  ZEKTREL_FUZZ_CHECK((width == 0) == (height == 0));
  if (width * height > kMaxFuzzedPixels) return;

  RgbView pixels;
  bool decodeFailed = false;
  try {
    pixels = SourceToRgb(*picture);
  } catch (const SourceDecodeError&) {
    decodeFailed = true;
    // Reported once; from then on the partly decoded pixels come without an error.
    pixels = SourceToRgb(*picture);
  }
  ZEKTREL_FUZZ_CHECK(pixels.Width() == SourceWidth(*picture));
  ZEKTREL_FUZZ_CHECK(pixels.Height() == SourceHeight(*picture));
  if (!decodeFailed) ZEKTREL_FUZZ_CHECK(pixels.Width() == width && pixels.Height() == height);
  ReadEveryPixel(pixels);
  // The window refuses to convert an empty picture.
  std::optional<LevelImage> whole;
  if (pixels.Height() > 0) whole = ConvertWhole(pixels, settings);
  if (whole) {
    ZEKTREL_FUZZ_CHECK(
        AllIn(*whole, [](int v) { return v == 0 || v == 85 || v == 170 || v == 255; }));
  }
  if (extension != ".jpg" || width == 0) return;

  // The same file again, its rows streamed from the decoder into the conversion (from a second
  // thread or the same one, as the settings' bits fall): the result must be the one of the whole
  // picture.
  SourcePicture again = LoadSource(path);
  LevelImage streamed;
  DitherGenerator dither;
  const DecodeThread thread =
      settings.brightness % 2 == 0 ? DecodeThread::Second : DecodeThread::Same;
  const auto feed = [&](int firstRow, int endRow, const RowConsumer& addRow) {
    StreamSourceRows(again, firstRow, endRow, addRow, thread);
  };
  try {
    ConvertRows(static_cast<int>(width), static_cast<int>(height), settings, streamed, dither,
                feed);
  } catch (const ConversionError&) {
    ZEKTREL_FUZZ_CHECK(decodeFailed || !whole);
    return;
  } catch (const SourceDecodeError&) {
    ZEKTREL_FUZZ_CHECK(decodeFailed);
    return;
  }
  ZEKTREL_FUZZ_CHECK(!decodeFailed);
  ZEKTREL_FUZZ_CHECK(whole && streamed == *whole);
}

}  // namespace zektrel::fuzz
