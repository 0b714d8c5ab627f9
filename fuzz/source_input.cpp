#include "fuzz/source_input.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

#include "engine/adjustment_tables.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "engine/setting_tables.h"
#include "engine/turn.h"
#include "fuzz/check.h"
#include "fuzz/temp_input.h"
#include "source/row_stream.h"
#include "source/source_picture.h"

namespace zektrel::fuzz {
namespace {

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

// Every combination of choices, one number each: the position in the first table, then in the
// next ones, each counted in units of the combinations before it.
std::size_t Combinations() {
  std::size_t count = 1;
  ForEachSettingTable([&](const auto& table) { count *= table.rows.size(); });
  return count;
}

// Adjustment set 1, 2 or 3: every number row somewhere in its range and every flag on or off,
// differently in each set; set 3 also a display model of its own.
void Adjust(ConversionSettings& settings, int set) {
  for (std::size_t i = 0; i < std::size(kNumberRows); ++i) {
    const NumberRow& row = kNumberRows[i];
    const double step = static_cast<double>((7 * set + 3 * i) % 11) / 10;
    const double scale = std::pow(10.0, row.decimals);
    row.set(settings, std::round((row.min + (row.max - row.min) * step) * scale) / scale);
  }
  for (std::size_t i = 0; i < std::size(kFlagRows); ++i) {
    kFlagRows[i].set(settings, (set + i) % 2 == 1);
  }
  if (set == 3) settings.display = {{12, 60, 190, 240}};
}

}  // namespace

ConversionSettings SettingsFrom(const std::uint8_t* data) {
  const std::size_t combinations = Combinations();
  std::size_t choice = data[0] % combinations;
  ConversionSettings settings;
  ForEachSettingTable([&](const auto& table) {
    settings.*table.field = table.rows[choice % table.rows.size()].value;
    choice /= table.rows.size();
  });
  settings.brightness = data[1] % 201;
  const int set = static_cast<int>(data[0] / combinations % 4);
  if (set > 0) Adjust(settings, set);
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

void RunPictureInput(const std::uint8_t* data, std::size_t size, const SourceFormat& format) {
  if (size < kSettingsBytes) return;
  const ConversionSettings settings = SettingsFrom(data);
  data += kSettingsBytes;
  size -= kSettingsBytes;

  // Every input is decoded with the limits the programs have: whatever a picture within its
  // budget costs is the programs' cost too, so a slow or large one is a finding.
  const std::string extension(format.extensions.substr(0, format.extensions.find(' ')));
  const std::string& path = ScratchPath("picture" + extension);
  WriteScratch(path, data, size);
  std::optional<SourcePicture> picture;
  try {
    picture.emplace(LoadSource(path));
  } catch (const SourceLoadError&) {
    return;
  }
  const std::int64_t width = picture->Width();
  const std::int64_t height = picture->Height();
  ZEKTREL_FUZZ_CHECK(width >= 0 && height >= 0);
  ZEKTREL_FUZZ_CHECK((width == 0) == (height == 0));

  const SourcePixels decoded = picture->Pixels();
  const RgbView pixels = decoded.view;
  const bool decodeFailed = decoded.error.has_value();
  // Every later call gives the same answer.
  const SourcePixels again = picture->Pixels();
  ZEKTREL_FUZZ_CHECK(again.view.Height() == pixels.Height() && again.error == decoded.error);
  if (pixels.Height() > 0) ZEKTREL_FUZZ_CHECK(again.view.Row(0) == pixels.Row(0));
  ZEKTREL_FUZZ_CHECK(pixels.Width() == picture->Width());
  ZEKTREL_FUZZ_CHECK(pixels.Height() == picture->Height());
  if (!decodeFailed) ZEKTREL_FUZZ_CHECK(pixels.Width() == width && pixels.Height() == height);
  ReadEveryPixel(pixels);
  // Stood upright by its EXIF orientation, as the window and zkt do by default: the window
  // converts the turned pixels, zkt the stored rows turned band by band.
  const Turn turn = picture->Orientation();
  const RgbImage turned = turn == kUnturned ? RgbImage() : TurnImage(pixels, turn);
  const RgbView upright = turn == kUnturned ? pixels : turned.View();
  const auto fourLevels = [](int v) { return v == 0 || v == 85 || v == 170 || v == 255; };
  // The window refuses to convert an empty picture.
  std::optional<LevelImage> whole;
  if (pixels.Height() > 0) {
    whole = ConvertWhole(upright, settings);
    // The whole picture on a pad converts whatever its size.
    Framing fit;
    fit.fit = true;
    fit.pad = static_cast<std::uint8_t>(settings.brightness);
    LevelImage fitted;
    DitherGenerator dither;
    ConvertFramedImage(upright, fit, settings, fitted, dither);
    ZEKTREL_FUZZ_CHECK(AllIn(fitted, fourLevels));
  }
  if (whole) ZEKTREL_FUZZ_CHECK(AllIn(*whole, fourLevels));
  // Only a picture whose bytes are kept streams its decode.
  if (format.decoder != &kJpegDecoder || width == 0) return;

  // The same file again, only its window reconstructed and streamed from the decoder into the
  // conversion (on this thread or a second one, as the settings' bits fall): the result must be
  // the one of the whole picture. Damage outside the window is not read.
  SourcePicture reloaded = LoadSource(path);
  LevelImage streamed;
  DitherGenerator dither;
  const int cores = settings.brightness % 2 == 0 ? 2 : 1;
  PictureRows rows(reloaded, {cores, cores});
  Framing framing;
  framing.turn = turn;
  try {
    ConvertFramedRows(static_cast<int>(width), static_cast<int>(height), framing, settings,
                      streamed, dither, rows);
  } catch (const ConversionError&) {
    ZEKTREL_FUZZ_CHECK(decodeFailed || !whole);
    return;
  } catch (const SourceDecodeError&) {
    ZEKTREL_FUZZ_CHECK(decodeFailed);
    return;
  }
  if (decodeFailed) return;
  ZEKTREL_FUZZ_CHECK(whole && streamed == *whole);
}

}  // namespace zektrel::fuzz
