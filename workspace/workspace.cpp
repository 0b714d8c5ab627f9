#include "workspace/workspace.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "datafile/text.h"
#include "datafile/zektrel_file.h"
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
    if (partial.Width() > 0 && partial.Height() > 0) window_.PaintSourceView(partial);
    throw;
  }
  window_.PaintSourceView(pixels);
  try {
    ConvertImage(pixels, window_.ReadSettings(), image, dither_);
  } catch (const ConversionError&) {
    // The image is still all white, and it is shown and saved as such.
    window_.ShowMessage(kConversionFailedMessage);
  }
  ShowConverted(image);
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
  bool loaded = false;
  try {
    SourcePicture picture = LoadSource(path);
    loaded = true;
    // The view lets go of the old picture's pixels before that picture is released.
    window_.SizeSourceView(SourceWidth(picture), SourceHeight(picture));
    source_ = std::move(picture);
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
