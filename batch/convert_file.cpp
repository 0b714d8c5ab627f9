#include "batch/convert_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <system_error>

#include "batch/gray_png.h"
#include "datafile/replace_file.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "source/row_stream.h"
#include "source/source_formats.h"
#include "source/source_picture.h"

namespace zektrel {
namespace fs = std::filesystem;

namespace {

// The text of the .zkt file a conversion replaces, when it has one and is whole.
std::optional<std::string> ExistingText(const std::filesystem::path& zkt) {
  if (!ExistingOutput(zkt)) return std::nullopt;
  try {
    const ZektrelContents contents = ReadZektrel(zkt.string());
    if (contents.textPresent && !ZektrelDamage(contents)) return contents.text;
  } catch (const std::exception&) {
    // Not a .zkt file, or unreadable: it has no text to keep.
  }
  return std::nullopt;
}

// A reason in the words of its row, which has no varying part.
ConversionReason Fixed(ConversionFault fault) {
  return {fault, std::string(RowOf(fault).words.zkt)};
}

// Returns the reason the input failed, or nothing when it was converted.
std::optional<ConversionReason> Convert(const std::string& input, const PlannedOutput& output,
                                        const ConvertOptions& options,
                                        const std::optional<std::string>& given, CoreShare share,
                                        const std::atomic<bool>* stop,
                                        std::vector<PictureReason>& warnings, bool& textKept) {
  // A name that is no picture's fails as such below, even when another input's output (a
  // sidecar's picture beside it, converted a moment ago) already lies where its own would go.
  if (!options.force && SourceFormatOf(input) != nullptr) {
    for (const fs::path& path : {output.zkt, output.preview}) {
      if (ExistingOutput(path)) {
        return OutputExists(path.string());
      }
    }
  }
  // -f replaces a preview only where it is one: never a user's picture of the same name.
  if (options.force && ExistingOutput(output.preview) && !IsZektrelPng(output.preview.string())) {
    return NotAnEarlierOutput(output.preview.string(), kPreviewsElsewhere);
  }
  std::optional<SourcePicture> picture;
  try {
    picture.emplace(LoadSource(input, share));
  } catch (const SourceLoadError& error) {
    return ConversionReason(error.words());
  }
  if (picture->Width() == 0 || picture->Height() == 0) {
    return Fixed(ConversionFault::EmptyPicture);
  }
  // The rows stream from the decoder straight into the conversion: the picture is never held
  // whole, only the window is reconstructed, and a picture too small to convert is refused
  // before it is decoded.
  LevelImage image;
  DitherGenerator dither(options.seed);
  Framing framing = options.framing;
  const Turn chosen = Then(options.rotate, options.flip);
  framing.turn = options.autoOrient ? Then(picture->Orientation(), chosen) : chosen;
  try {
    PictureRows rows(*picture, share, stop);
    ConvertFramedRows(picture->Width(), picture->Height(), framing, options.settings, image, dither,
                      rows);
  } catch (const ConversionError&) {
    return Fixed(ConversionFault::TooSmall);
  } catch (const FramingError& error) {
    return ConversionReason(ConversionFault::CropOutside, error.what(), error.what());
  } catch (const SourceDecodeError& error) {
    return ConversionReason(error.words());
  }
  warnings = picture->Warnings();
  if (options.strict && !warnings.empty()) {
    // A damaged picture is no result for a strict batch: its first warning says why.
    ConversionReason reason(warnings.front());
    reason.text = WarningsText(warnings);
    warnings.clear();
    return reason;
  }

  // Converted again, a .zkt file keeps its text unless another is given or none is asked for.
  std::optional<std::string> text = given;
  if (!options.textFile && !text && options.keepText && options.force) {
    text = ExistingText(output.zkt);
    textKept = text.has_value();
  }
  // The .zkt file and its preview are written together: both or neither.
  const std::string zkt = EncodeZektrel(image, text);
  std::string png;
  std::vector<FileWrite> files;
  if (!output.zkt.empty()) files.push_back({output.zkt.string(), zkt});
  if (!output.preview.empty()) {
    try {
      png = GrayPng(image, options.scale);
    } catch (const PngWriteError& error) {
      return OutputFailure(output.preview.string(), error.what());
    }
    files.push_back({output.preview.string(), png});
  }
  try {
    ReplaceFiles(files, options.force ? Existing::Replace : Existing::Keep);
  } catch (const FileWriteError& error) {
    return OutputFailure(error);
  }
  return std::nullopt;
}

}  // namespace

FileOutcome ConvertFile(const std::string& input, const PlannedOutput& output,
                        const ConvertOptions& options, const std::optional<std::string>& text,
                        CoreShare share, const std::atomic<bool>* stop) {
  FileOutcome outcome;
  try {
    outcome.error =
        Convert(input, output, options, text, share, stop, outcome.warnings, outcome.textKept);
  } catch (const DecodeStopped&) {
    outcome.stopped = true;
  } catch (const std::bad_alloc&) {
    outcome.error = Fixed(ConversionFault::OutOfMemory);
  } catch (const std::exception& error) {
    outcome.error = ConversionReason(ConversionFault::Other, error.what(), error.what());
  }
  return outcome;
}

}  // namespace zektrel
