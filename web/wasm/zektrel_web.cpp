// The web page's calls into the engine: the worker (web/page/worker.js) writes the chosen file
// into the module's file system and calls these, which do what zkt convert and the window do with
// the same functions. Every answer is left in the module's memory for the worker to read (one
// call at a time: the worker is the only caller).
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "engine/convert.h"
#include "engine/display.h"
#include "engine/file_path.h"
#include "engine/frame.h"
#include "engine/framing_choices.h"
#include "engine/image.h"
#include "engine/setting_tables.h"
#include "engine/settings_check.h"
#include "source/file_bytes.h"
#include "source/row_stream.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"
#include "source/source_limits.h"
#include "source/source_picture.h"
#include "web/wasm/browser_image.h"
#include "web/wasm/settings_layout.h"
#include "workspace/messages.h"
#include "workspace/text_size.h"

namespace zektrel {
namespace {

// The picture opened last. A JPEG is loaded anew from its file for every conversion and its
// rows streamed, as zkt converts; a picture Qt reads natively is loaded once the browser has
// decoded it, and held as zkt holds it; a picture of no source format is only the browser's.
struct Opened {
  enum class Kind { Streamed, Held, Browser };
  std::string path;
  Kind kind = Kind::Browser;
  bool loaded = false;  // a held or browser's picture has its pixels
  int width = 0;
  int height = 0;
  std::string warning;
  std::optional<SourcePicture> held;
  RgbImage pixels;  // a picture of no source format, laid over white
  Turn orientation;
};

Opened opened;
std::string reason;  // the last call's failure, in the library's words
std::string answer;  // the last call's bytes: a .zkt file, a text
LevelImage levels;
std::vector<std::uint8_t> enlarged;
int cropAnswer[3];

// Tells the page how many of a conversion's source rows have arrived (Module.onProgress).
EM_JS(void, ReportRows, (int rows, int total), {
  if (Module.onProgress) Module.onProgress(rows, total);
});

// The rows of another source, counted as they arrive so the page can show its progress bar.
class CountedRows final : public RowSource {
 public:
  explicit CountedRows(RowSource& rows) : rows_(rows) {}
  std::vector<int> Splits(const SourceRect& window) override { return rows_.Splits(window); }
  void Feed(std::span<const RowPart> parts) override {
    int total = 0;
    for (const RowPart& part : parts) total += part.rows.height;
    std::vector<RowPart> counted;
    for (const RowPart& part : parts) {
      counted.push_back({part.rows, [this, &part, total](const std::uint8_t* row) {
                           part.add(row);
                           if (++rows_done_ % 64 == 0) ReportRows(rows_done_, total);
                         }});
    }
    rows_.Feed(counted);
    ReportRows(total, total);
  }

 private:
  RowSource& rows_;
  int rows_done_ = 0;
};

int Fail(const std::string& why) {
  reason = why;
  return 1;
}

class SettingsRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The choices from the page, laid out as web/wasm/settings_layout.h says.
ConversionSettings SettingsOf(const double* values) {
  ConversionSettings settings;
  settings.anchor = kAnchors.rows[static_cast<std::size_t>(values[kAnchorAt])].value;
  settings.grayMethod = kGrayMethods.rows[static_cast<std::size_t>(values[kGrayAt])].value;
  settings.levelMethod = kLevelMethods.rows[static_cast<std::size_t>(values[kLevelAt])].value;
  settings.brightness = static_cast<int>(values[kBrightnessAt]);
  for (std::size_t i = 0; i < std::size(kNumberRows); ++i) {
    kNumberRows[i].set(settings, values[kNumbersAt + i]);
  }
  for (std::size_t i = 0; i < std::size(kFlagRows); ++i) {
    kFlagRows[i].set(settings, values[kFlagsAt + i] != 0);
  }
  for (std::size_t k = 0; k < 4; ++k) {
    settings.display.codes[k] = static_cast<std::uint8_t>(values[kDisplayAt + k]);
  }
  return settings;
}

Turn ChosenTurn(const double* values) {
  return Turn{values[kTurnAt] != 0, values[kTurnAt + 1] != 0, values[kTurnAt + 2] != 0};
}

// The turn the user chose after the picture's own orientation, unless that is off, as zkt's
// --rotate, --flip and --no-auto-orient.
Turn TurnOf(const double* values) {
  const Turn chosen = ChosenTurn(values);
  return values[kAutoOrientAt] != 0 ? Then(opened.orientation, chosen) : chosen;
}

Framing FramingOf(const double* values) {
  Framing framing;
  framing.turn = TurnOf(values);
  if (values[kCropAt + 2] > 0) {
    framing.crop = Crop{static_cast<int>(values[kCropAt]), static_cast<int>(values[kCropAt + 1]),
                        static_cast<int>(values[kCropAt + 2])};
  }
  framing.fit = values[kFitAt] != 0;
  framing.pad = static_cast<std::uint8_t>(values[kPadAt]);
  framing.enlarge = values[kEnlargeAt] != 0;
  return framing;
}

// The settings refused as the window refuses them (its words), or nothing.
std::optional<std::string> Refusal(const ConversionSettings& settings, const Framing& framing) {
  if (const auto refusal = ReviewSettings(settings, framing).refusal) {
    return RefusedSettingsReason(*refusal);
  }
  return std::nullopt;
}

void Convert(const double* values) {
  const ConversionSettings settings = SettingsOf(values);
  const Framing framing = FramingOf(values);
  if (const auto refused = Refusal(settings, framing)) throw SettingsRefused(*refused);
  levels = LevelImage();
  DitherGenerator dither;  // a fresh generator per conversion, as zkt has per file
  switch (opened.kind) {
    case Opened::Kind::Streamed: {
      SourcePicture picture = LoadSource(opened.path);
      PictureRows rows(picture, CoreShare{1, 1});
      CountedRows counted(rows);
      ConvertFramedRows(picture.Width(), picture.Height(), framing, settings, levels, dither,
                        counted);
      break;
    }
    case Opened::Kind::Held: {
      PictureRows rows(*opened.held, CoreShare{1, 1});
      ConvertFramedRows(opened.width, opened.height, framing, settings, levels, dither, rows);
      break;
    }
    case Opened::Kind::Browser:
      ConvertFramedImage(opened.pixels.View(), framing, settings, levels, dither);
      break;
  }
}

}  // namespace
}  // namespace zektrel

using namespace zektrel;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* zw_reason() { return reason.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* zw_answer() { return answer.data(); }
EMSCRIPTEN_KEEPALIVE int zw_answer_size() { return static_cast<int>(answer.size()); }
EMSCRIPTEN_KEEPALIVE int zw_width() { return opened.width; }
EMSCRIPTEN_KEEPALIVE int zw_height() { return opened.height; }
EMSCRIPTEN_KEEPALIVE const char* zw_warning() { return opened.warning.c_str(); }
// Whether the browser must decode the picture's pixels (zw_set_pixels) before it converts.
EMSCRIPTEN_KEEPALIVE int zw_needs_pixels() {
  return opened.kind != Opened::Kind::Streamed && !opened.loaded;
}

// Opens the picture at `path` as zkt does: its format by its first bytes, its header checked
// against the source limits and its file's budget before anything the size of the picture is
// made. A file of no source format is a picture the browser may read (WebP, GIF, AVIF…).
EMSCRIPTEN_KEEPALIVE int zw_open(const char* path) {
  opened = Opened();
  opened.path = path;
  try {
    const SourceFile file(path);
    std::uint8_t head[kSignatureBytes];
    const SourceFormat* format = SourceFormatOfBytes(
        std::span<const std::uint8_t>(head, file.Read(head, sizeof head)), SourceFormatOf(path));
    if (format == nullptr) return 0;
    if (!format->decoder->usesQt) {
      const SourcePicture picture = LoadSource(path);
      opened.kind = Opened::Kind::Streamed;
      opened.width = picture.Width();
      opened.height = picture.Height();
      opened.orientation = picture.Orientation();
      opened.warning = picture.Warning();
      return 0;
    }
    const SourceEstimate estimate = EstimateSource(path);
    opened.kind = Opened::Kind::Held;
    opened.width = estimate.width;
    opened.height = estimate.height;
    return 0;
  } catch (const SourceLoadError& error) {
    return Fail(error.reason());
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

// The browser's decode of the opened picture: four bytes a pixel, straight (not premultiplied),
// as read without colour conversion, in the `order` of the browser's frame (BrowserPixels).
// A picture of a source format is then loaded by source/ as zkt loads it; any other is laid over
// white.
EMSCRIPTEN_KEEPALIVE int zw_set_pixels(const std::uint8_t* pixels, int width, int height,
                                       int order) {
  try {
    BrowserPixels decoded{
        std::vector<std::uint8_t>(pixels, pixels + std::size_t{4} * width * height), width, height,
        static_cast<BrowserPixels::Order>(order)};
    if (opened.kind == Opened::Kind::Held) {
      if (width != opened.width || height != opened.height) {
        return Fail("the browser read " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, the header says " + std::to_string(opened.width) + " x " +
                    std::to_string(opened.height));
      }
      HandOverBrowserPixels(std::move(decoded));
      opened.held.emplace(LoadSource(opened.path));
      opened.orientation = opened.held->Orientation();
      opened.warning = opened.held->Warning();
    } else {
      CheckSourceSize(width, height);
      opened.pixels = RgbImage(width, height);
      BrowserPixelsToBgr(decoded, true, opened.pixels.Row(0));
      opened.width = width;
      opened.height = height;
    }
    opened.loaded = true;
    return 0;
  } catch (const SourceLoadError& error) {
    return Fail(error.reason());
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory to load the picture");
  }
}

// The chosen turn in `values` turned once more by row `index` of kRotations (`kind` 0) or
// kFlips (1), as the window's buttons turn it.
EMSCRIPTEN_KEEPALIVE void zw_turn(double* values, int kind, int index) {
  const TurnRow& row = kind == 0 ? kRotations[index] : kFlips[index];
  const Turn turn = Then(ChosenTurn(values), row.value);
  values[kTurnAt] = turn.transpose;
  values[kTurnAt + 1] = turn.mirrorX;
  values[kTurnAt + 2] = turn.mirrorY;
}

// The whole turn of the stored picture (its own orientation and the chosen one) as bits:
// 1 transpose, 2 mirrorX, 4 mirrorY; for drawing the picture as the conversion sees it.
EMSCRIPTEN_KEEPALIVE int zw_whole_turn(const double* values) {
  const Turn turn = TurnOf(values);
  return (turn.transpose ? 1 : 0) | (turn.mirrorX ? 2 : 0) | (turn.mirrorY ? 4 : 0);
}

// The size of the opened picture as framed by `values` (turned), for the crop.
EMSCRIPTEN_KEEPALIVE int zw_turned_width(const double* values) {
  return TurnedWidth(TurnOf(values), opened.width, opened.height);
}
EMSCRIPTEN_KEEPALIVE int zw_turned_height(const double* values) {
  return TurnedHeight(TurnOf(values), opened.width, opened.height);
}

// The crop (x, y, width) moved and sized to the nearest window that fits a `width` x `height`
// picture (as turned); all 0 when no window fits.
EMSCRIPTEN_KEEPALIVE const int* zw_clamp_crop(int width, int height, int x, int y, int cropWidth) {
  const Crop crop =
      MaxCropWidth(width, height) == 0 ? Crop{} : ClampCrop(width, height, Crop{x, y, cropWidth});
  cropAnswer[0] = crop.x;
  cropAnswer[1] = crop.y;
  cropAnswer[2] = crop.width;
  return cropAnswer;
}
EMSCRIPTEN_KEEPALIVE int zw_crop_height(int width) { return CropHeight(width); }

// Converts the opened picture; the .zkt file's bytes (with `text`, UTF-8, when given) are the
// answer. The failures are those zkt reports: too small, a crop outside, a decode failure.
EMSCRIPTEN_KEEPALIVE int zw_convert(const double* values, const char* text, int textSize,
                                    int withText) {
  try {
    Convert(values);
    std::optional<std::string> kept;
    if (withText != 0) {
      std::string cp932 = TrimAppendText(Utf8ToCp932(ToCrLf(std::string_view(text, textSize))));
      if (!cp932.empty()) kept = std::move(cp932);
    }
    answer = EncodeZektrel(levels, kept);
    return 0;
  } catch (const ConversionError&) {
    return Fail("smaller than 128 x 88");
  } catch (const std::bad_alloc&) {
    return Fail("too large");
  } catch (const SourceLoadError& error) {
    return Fail(error.reason());
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

// The last result `scale` times enlarged, one gray byte a pixel; in the screen's grays when
// `asOnScreen` (the display model of `values`).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zw_preview(const double* values, int scale,
                                                    int asOnScreen) {
  const LevelImage shown =
      asOnScreen != 0 ? ScreenGrays(levels, SettingsOf(values).display) : levels;
  enlarged.resize(static_cast<std::size_t>(LevelImage::kWidth * scale) * LevelImage::kHeight *
                  scale);
  EnlargeLevels(shown, scale, enlarged.data());
  return enlarged.data();
}

// A .zkt file opened to be viewed: its image becomes the last result, its text (UTF-8) the
// answer; 1 with the reason for a file that is none.
EMSCRIPTEN_KEEPALIVE int zw_read_zkt(const char* bytes, int size) {
  try {
    const ZektrelContents contents = ParseZektrel(std::string_view(bytes, size));
    levels = contents.image;
    answer = contents.textPresent ? Cp932ToUtf8(contents.text) : std::string();
    return 0;
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

// The name the window's Save proposes for a picture or .zkt file called `name`.
EMSCRIPTEN_KEEPALIVE const char* zw_save_name(const char* name) {
  answer = ReplaceExtension(PathFileName(name), kZektrelExtension);
  answer.push_back('\0');
  return answer.data();
}

// The question Save asks before it cuts a text (UTF-8), or empty when it keeps all of it or
// the text cannot be written.
EMSCRIPTEN_KEEPALIVE const char* zw_cut_question(const char* text, int size) {
  answer.clear();
  try {
    const TextSize measured = MeasureText(Utf8ToCp932(ToCrLf(std::string_view(text, size))));
    if (measured.kept < measured.bytes) answer = TextCutQuestion(measured);
  } catch (const TextEncodingError&) {
  }
  answer.push_back('\0');
  return answer.data();
}

// The editor's line under a text (UTF-8): its code page 932 bytes and what Save would cut.
EMSCRIPTEN_KEEPALIVE const char* zw_text_caption(const char* text, int size) {
  answer = TextSizeCaption(std::string_view(text, size));
  answer.push_back('\0');
  return answer.data();
}

// The .zkt file of the last result with `text`, as the window saves it; for a .zkt opened and
// its text changed.
EMSCRIPTEN_KEEPALIVE int zw_encode(const char* text, int size, int withText) {
  try {
    std::optional<std::string> kept;
    if (withText != 0) {
      std::string cp932 = TrimAppendText(Utf8ToCp932(ToCrLf(std::string_view(text, size))));
      if (!cp932.empty()) kept = std::move(cp932);
    }
    answer = EncodeZektrel(levels, kept);
    return 0;
  } catch (const TextEncodingError& error) {
    answer = error.character();
    return Fail(error.what());
  }
}

}  // extern "C"
