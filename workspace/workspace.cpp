#include "workspace/workspace.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "engine/extended_steps.h"
#include "workspace/file_path.h"
#include "workspace/messages.h"

namespace zektrel {
namespace {

// No picture has been loaded, or the loaded one has no pixels.
class NoPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::string_view kDataExtension = ".zkt";

bool IsSourcePicture(const std::string& path) { return SourceKindOf(path) != SourceKind::None; }

bool IsAccepted(const std::string& path) {
  return IsSourcePicture(path) || HasExtension(path, kDataExtension);
}

}  // namespace

Workspace::Workspace(WindowPort& window) : window_(window) {}

void Workspace::Transform() {
  try {
    ConvertSource();
  } catch (const NoPictureError&) {
    window_.ShowMessage(kNoPictureMessage);
  } catch (const SourceDecodeError&) {
    window_.ShowMessage(kOpenFailedMessage);
  }
}

void Workspace::ConvertSource() {
  if (!source_ || SourceHeight(*source_) == 0) throw NoPictureError("no picture to convert");
  LevelImage image;
  RgbView pixels;
  try {
    pixels = SourceToRgb(*source_);
  } catch (const SourceDecodeError&) {
    // The rows decoded before the failure are the picture from now on; the view shows them.
    const RgbView partial = SourceToRgb(*source_);
    if (partial.Width() > 0 && partial.Height() > 0) {
      window_.PaintSourceView(TurnedPixels(partial));
    }
    throw;
  }
  const RgbView shown = TurnedPixels(pixels);
  window_.PaintSourceView(shown);
  const ConversionSettings settings = window_.ReadSettings();
  FrameRect frame;
  try {
    ConvertFramedImage(shown, framing(), settings, image, dither_);
    if (!fit_) {
      const Window window = crop_ ? CropWindow(shown.Width(), shown.Height(), *crop_)
                                  : AnchorWindow<ExtendedSteps<Extended>>(
                                        shown.Width(), shown.Height(), settings.anchor);
      frame = {window.x0, window.y0, window.width, window.height};
    }
  } catch (const ConversionError&) {
    // The image is still all white, and it is shown and saved as such.
    window_.ShowMessage(kConversionFailedMessage);
  }
  window_.ShowFrame(frame);
  ShowConverted(image);
}

RgbView Workspace::TurnedPixels(const RgbView& pixels) {
  const Turn turn = autoOrient_ ? Then(SourceOrientation(*source_), chosenTurn_) : chosenTurn_;
  if (turn == kUnturned) {
    turned_.reset();
    return pixels;
  }
  if (!turned_ || turnedBy_ != turn) {
    turned_.reset();  // the old turned pixels go before the new ones are made
    turned_ = TurnImage(pixels, turn);
    turnedBy_ = turn;
  }
  return turned_->View();
}

Framing Workspace::framing() const {
  Framing framing;
  framing.crop = crop_;
  framing.fit = fit_;
  return framing;
}

std::optional<Crop> Workspace::CurrentCrop() {
  if (crop_) return crop_;
  if (!source_ || SourceHeight(*source_) == 0) return std::nullopt;
  const int width = turned_ ? turned_->Width() : SourceWidth(*source_);
  const int height = turned_ ? turned_->Height() : SourceHeight(*source_);
  if (MaxCropWidth(width, height) == 0) return std::nullopt;
  const Window window =
      AnchorWindow<ExtendedSteps<Extended>>(width, height, window_.ReadSettings().anchor);
  return ClampCrop(width, height, Crop{window.x0, window.y0, window.width});
}

void Workspace::Reframe() {
  if (source_ && SourceHeight(*source_) > 0) Transform();
}

void Workspace::AutoOrientChanged(bool on) {
  autoOrient_ = on;
  crop_.reset();
  Reframe();
}

void Workspace::TurnPicture(Turn turn) {
  chosenTurn_ = Then(chosenTurn_, turn);
  crop_.reset();
  Reframe();
}

void Workspace::AnchorChosen() {
  crop_.reset();
  Reframe();
}

void Workspace::MoveFrame(int x, int y) {
  std::optional<Crop> crop = CurrentCrop();
  if (!crop) return;
  crop->x = x;
  crop->y = y;
  SetFrame(*crop);
}

void Workspace::ZoomFrame(int steps) {
  std::optional<Crop> crop = CurrentCrop();
  if (!crop || steps == 0) return;
  const int centreX = crop->x + crop->width / 2;
  const int centreY = crop->y + CropHeight(crop->width) / 2;
  const double factor = std::pow(1.1, steps);
  int width = static_cast<int>(std::lround(crop->width * factor));
  if (width == crop->width) width += steps > 0 ? 1 : -1;
  crop->width = width;
  crop->x = centreX - width / 2;
  crop->y = centreY - CropHeight(std::max(width, LevelImage::kWidth)) / 2;
  SetFrame(*crop);
}

void Workspace::SetFrame(const Crop& crop) {
  if (!CurrentCrop()) return;  // no picture, or one too small for any window
  const int width = turned_ ? turned_->Width() : SourceWidth(*source_);
  const int height = turned_ ? turned_->Height() : SourceHeight(*source_);
  crop_ = ClampCrop(width, height, crop);
  Reframe();
}

void Workspace::FitChanged(bool on) {
  fit_ = on;
  Reframe();
}

void Workspace::ShowConverted(const LevelImage& image) {
  converted_ = image;
  bigView_.emplace(image);
  window_.ShowPreviews(*converted_, *bigView_);
}

void Workspace::OpenMenu() {
  if (const auto path = window_.AskOpenFile()) OpenFile(*path);
}

void Workspace::OpenFile(const std::string& path) {
  if (HasExtension(path, kDataExtension)) {
    LoadDataFile(path);
    return;
  }
  if (!IsSourcePicture(path)) return;
  try {
    SourcePicture picture = LoadSource(path);
    // The view lets go of the old picture's pixels before that picture is released.
    window_.SizeSourceView(SourceWidth(picture), SourceHeight(picture));
    turned_.reset();
    source_ = std::move(picture);
    chosenTurn_ = kUnturned;
    crop_.reset();
    window_.SetSettings(ConversionSettings{});
    addText_.clear();
    AppendTextChanged(false);
    currentFile_ = path;
    ConvertSource();
  } catch (const std::exception&) {
    window_.ShowMessage(kOpenFailedMessage);
  }
}

void Workspace::FilesDropped(const std::vector<std::string>& paths) {
  const auto first = std::find_if(paths.begin(), paths.end(),
                                  [](const std::string& path) { return IsAccepted(path); });
  if (first != paths.end()) OpenFile(*first);
}

void Workspace::LoadDataFile(const std::string& path) {
  ZektrelContents contents;
  try {
    contents = ReadZektrel(path);
  } catch (const ZektrelFormatError&) {
    window_.ShowMessage(kDataFormatMessage);
    return;
  } catch (const std::exception&) {
    window_.ShowMessage(kDataReadFailedMessage);
    return;
  }
  currentFile_ = path;
  addText_ = std::move(contents.text);
  AppendTextChanged(contents.textPresent);
  ShowConverted(contents.image);
}

void Workspace::Save() {
  std::string folder;
  std::string name;
  if (!currentFile_.empty()) {
    folder = PathFolder(currentFile_);
    name = ReplaceExtension(PathFileName(currentFile_), kDataExtension);
  }
  const auto path = window_.AskSaveFile(folder, name);
  if (!path) return;
  if (!converted_) {
    // Nothing to write: the chosen file is left as it was.
    window_.ShowMessage(kSaveFailedMessage);
    return;
  }
  addText_ = TrimAppendText(addText_);
  std::optional<std::string> text;
  if (appendText_ && !addText_.empty()) text = addText_;
  try {
    WriteZektrel(*path, *converted_, text);
  } catch (const std::exception&) {
    window_.ShowMessage(kSaveFailedMessage);
    return;
  }
  currentFile_ = *path;
}

void Workspace::AppendTextChanged(bool on) {
  appendText_ = on;
  window_.SetAppendText(on);
}

void Workspace::EditText() {
  std::string typed = Cp932ToUtf8(addText_);
  for (;;) {
    const auto edited = window_.RunTextEditor(typed);
    if (!edited) return;
    try {
      addText_ = TrimAppendText(Utf8ToCp932(ToCrLf(*edited)));
      return;
    } catch (const TextEncodingError& error) {
      // Reopen with what was typed, so nothing is lost while the character is replaced.
      window_.ShowMessage(kUnencodableMessage + error.character());
      typed = *edited;
    }
  }
}

void Workspace::Exit() { window_.PostClose(); }

}  // namespace zektrel
