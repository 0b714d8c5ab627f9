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
#include "workspace/text_size.h"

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
  // Only the previews change with the choice; the file always holds the four levels.
  const LevelImage shown =
      window_.ReadScreenPreview() ? ScreenGrays(image, window_.ReadSettings().display) : image;
  bigView_.emplace(shown);
  window_.ShowPreviews(shown, *bigView_);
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
  bool loaded = false;
  try {
    SourcePicture picture = LoadSource(path);
    loaded = true;
    // The view lets go of the old picture's pixels before that picture is released.
    window_.SizeSourceView(SourceWidth(picture), SourceHeight(picture));
    turned_.reset();
    source_ = std::move(picture);
    chosenTurn_ = kUnturned;
    crop_.reset();
    sourceFile_ = IdentifyFile(path);
    window_.SetSettings(ConversionSettings{});
    addText_.clear();
    AppendTextChanged(false);
    currentFile_ = path;
    ConvertSource();
  } catch (const std::exception&) {
    window_.ShowMessage(kOpenFailedMessage);
  }
  if (loaded) saved_ = Current();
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
  saved_ = Current();
}

void Workspace::Save() { SaveConverted(); }

bool Workspace::SaveConverted() {
  if (!converted_) {
    window_.ShowMessage(kNothingToSaveMessage);
    return false;
  }
  if (const TextSize size = MeasureText(appendText_ ? addText_ : std::string());
      size.kept < size.bytes && !window_.Confirm(TextCutQuestion(size))) {
    return false;
  }
  std::string folder;
  std::string name;
  if (!currentFile_.empty()) {
    folder = PathFolder(currentFile_);
    name = ReplaceExtension(PathFileName(currentFile_), kDataExtension);
  }
  const auto path = window_.AskSaveFile(folder, name);
  if (!path) return false;
  if (sourceFile_ && IdentifyFile(*path) == sourceFile_) {
    window_.ShowMessage(kSaveOverSourceMessage);
    return false;
  }
  // Asked here rather than by the dialog, so that a file that appears meanwhile is kept.
  Existing existing = Existing::Keep;
  if (IsRegularFile(*path)) {
    if (!window_.AskReplace(*path)) return false;
    existing = Existing::Replace;
  }
  addText_ = TrimAppendText(addText_);
  try {
    WriteZektrel(*path, *converted_, TextToSave(), existing);
  } catch (const std::exception&) {
    window_.ShowMessage(kSaveFailedMessage);
    return false;
  }
  currentFile_ = *path;
  saved_ = Current();
  return true;
}

std::optional<std::string> Workspace::TextToSave() const {
  std::string text = TrimAppendText(addText_);
  if (!appendText_ || text.empty()) return std::nullopt;
  return text;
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

bool Workspace::Modified() const { return converted_ && Current() != saved_; }

bool Workspace::MayClose() {
  if (!Modified()) return true;
  switch (window_.AskSaveChanges()) {
    case SaveChoice::Save:
      return SaveConverted();
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

}  // namespace zektrel
