#include "workspace/workspace.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <string_view>
#include <tuple>
#include <utility>

#include "batch/convert_file.h"
#include "datafile/text.h"
#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "engine/file_path.h"
#include "engine/settings_check.h"
#include "engine/tone.h"
#include "source/machine.h"
#include "source/picture_files.h"
#include "source/source_formats.h"
#include "workspace/batch_command.h"
#include "workspace/messages.h"
#include "workspace/text_size.h"

namespace zektrel {
namespace {

// By its name, or else by its first bytes.
bool IsSourcePicture(const std::string& path) {
  return SourceFormatOf(path) != nullptr || IsPictureFile(path);
}

// The second line of a message: which file, and why.
std::string Detail(const std::string& path, const std::string& reason) {
  return std::string(PathFileName(path)) + ": " + reason;
}

// The window's words for a picture's reading that failed.
std::string WordsOf(const std::exception_ptr& failure, PictureFault fault) {
  try {
    std::rethrow_exception(failure);
  } catch (const SourceLoadError& error) {
    return WindowWords(error.words());
  } catch (const std::bad_alloc&) {
    return WindowWords(PictureReason{PictureFault::OutOfMemory, "", ""});
  } catch (const std::exception& error) {
    return WindowWords(PictureReason{fault, error.what(), error.what()});
  } catch (...) {
  }
  return WindowWords(PictureReason{fault, "", ""});
}

// The window's words for each warning, one after another.
std::string WarningsWords(const std::vector<PictureReason>& warnings) {
  std::string words;
  for (const PictureReason& warning : warnings) {
    words += (words.empty() ? "" : "; ") + WindowWords(warning);
  }
  return words;
}

// The character to write for those Shift-JIS cannot hold, `offered` at first: asked again, with
// the reason, until it is one character Shift-JIS holds; nothing on Cancel.
std::optional<std::string> ChooseSubstitute(WindowPort& window, const std::string& character,
                                            std::string offered) {
  std::string refusal;
  for (;;) {
    std::optional<std::string> chosen =
        window.AskSubstitute(SubstituteQuestion(character, refusal), offered);
    if (!chosen || IsOneCp932Character(*chosen)) return chosen;
    refusal = NotASubstituteReason(*chosen);
    offered = *chosen;
  }
}

}  // namespace

// A picture loaded and decoded off the window's thread.
struct Workspace::Loaded {
  std::string path;
  std::shared_ptr<DecodeProgress> progress = std::make_shared<DecodeProgress>();
  std::shared_ptr<SourcePicture> picture;
  int width = 0;  // as the file declares it, before a decode that may fail
  int height = 0;
  // In the window's words: the picture could not be loaded (nothing changes), or it was loaded
  // but decoded only in part.
  std::optional<std::string> loadFailure;
  std::optional<std::string> decodeFailure;

  void Run() {
    try {
      picture = std::make_shared<SourcePicture>(LoadSource(path));
    } catch (...) {
      loadFailure = WordsOf(std::current_exception(), PictureFault::Unreadable);
      return;
    }
    width = picture->Width();
    height = picture->Height();
    if (height == 0) return;
    try {
      const SourcePixels pixels = picture->Pixels(progress.get());
      if (pixels.error) {
        decodeFailure = WindowWords(PictureReason{pixels.fault, *pixels.error, *pixels.error});
      }
    } catch (...) {
      decodeFailure = WordsOf(std::current_exception(), PictureFault::DecodeFailed);
    }
  }
};

// One conversion off the window's thread, with a copy of the dither generator that becomes the
// workspace's own once the result is taken.
struct Workspace::Conversion {
  std::shared_ptr<SourcePicture> source;   // keeps the pixels alive
  std::shared_ptr<const RgbImage> turned;  // and these, when they are turned
  RgbView pixels;
  std::string path;
  ConversionSettings settings;
  Framing framing;
  DitherGenerator dither;
  bool afterOpen = false;
  LevelImage image;
  FrameRect frame;   // where it cut the picture; none for a fit
  FrameRect before;  // the part of the picture the result shows, a fit's pad included
  ToneHistogram histogram;
  bool tooSmall = false;
  std::exception_ptr failure;  // anything else, reported on the window's thread

  void Run() {
    try {
      GrayAverages reduced;
      const Frame converted =
          ConvertFramedImage(pixels, framing, settings, image, dither, &reduced);
      for (const float gray : reduced.mean.value) {
        ++histogram.counts[std::clamp(static_cast<int>(std::lround(gray)), 0, 255)];
      }
      std::tie(histogram.black, histogram.white) = TonePoints(reduced.mean, settings.tone);
      const Window& window = converted.window;
      if (!framing.fit) frame = {window.x0, window.y0, window.width, window.height};
      // What the result shows, in the picture's pixels: the window, or a fit's whole canvas,
      // the picture enlarged `factor` times at (left, top) on its pad.
      const int f = converted.factor;
      before = framing.fit ? FrameRect{-converted.left / f, -converted.top / f,
                                       converted.canvasWidth / f, converted.canvasHeight / f}
                           : frame;
    } catch (const ConversionError&) {
      // The image is still all white, and it is shown and saved as such.
      tooSmall = true;
    } catch (...) {
      failure = std::current_exception();
    }
  }
};

Workspace::Workspace(WindowPort& window) : window_(window), substitute_(kTextSubstitute) {}

Workspace::~Workspace() {
  // Asks a decode still running to stop early, as its picture is no longer wanted.
  if (pendingLoad_) pendingLoad_->stop = true;
}

bool Workspace::Accepts(const std::string& path) {
  return IsSourcePicture(path) || HasExtension(path, kZektrelExtension);
}

void Workspace::Transform() {
  // The open in flight converts its picture as soon as it is there.
  if (pendingLoad_) return;
  if (!HasPicture()) {
    const bool dataFile = !source_ && HasExtension(currentFile_, kZektrelExtension);
    window_.ShowMessage(dataFile ? kNoPictureInZktMessage : kNoPictureMessage, "");
    return;
  }
  StartConversion(false);
}

void Workspace::StartConversion(bool afterOpen) {
  auto conversion = std::make_shared<Conversion>();
  conversion->source = source_;
  conversion->pixels = TurnedPixels(source_->Pixels().view);
  conversion->turned = turned_;
  window_.PaintSourceView(conversion->pixels);
  conversion->path = sourcePath_;
  conversion->settings = window_.ReadSettings();
  conversion->framing = framing();
  // The same review zkt makes: refused settings convert nothing, unused ones are named.
  const SettingsReview review = ReviewSettings(conversion->settings, conversion->framing);
  if (review.refusal) {
    ++conversionRequest_;  // nor does a conversion still running count
    window_.ShowMessage(kSettingsRefusedMessage, RefusedSettingsReason(*review.refusal));
    return;
  }
  if (!review.unused.empty()) window_.ShowStatus(UnusedSettingsStatus(review.unused));
  conversion->dither = dither_;
  conversion->afterOpen = afterOpen;
  const std::uint64_t request = ++conversionRequest_;
  window_.RunInBackground([conversion] { conversion->Run(); },
                          [this, conversion, request] {
                            if (request == conversionRequest_) FinishConversion(*conversion);
                          },
                          nullptr);
}

void Workspace::FinishConversion(Conversion& conversion) {
  if (conversion.failure) std::rethrow_exception(conversion.failure);
  dither_ = conversion.dither;
  if (conversion.tooSmall) {
    window_.ShowMessage(
        kConversionFailedMessage,
        Detail(conversion.path, WindowWords(RowOf(ConversionFault::TooSmall).words, "")));
  }
  shownWindow_.reset();
  if (conversion.frame.width > 0) shownWindow_ = conversion.frame;
  window_.ShowFrame(conversion.frame);
  if (!conversion.tooSmall) {
    window_.ShowBefore(conversion.before, conversion.framing.pad);
    window_.ShowHistogram(conversion.histogram);
  }
  // What an open converts counts as what was opened.
  if (conversion.afterOpen) saved_ = {conversion.image, TextToSave()};
  stale_ = false;
  ShowConverted(conversion.image);
}

// Returns a view into either the caller's pixels or turned_, so the caller must keep the owner
// alive as long as the view. turned_ is null exactly when the last call found nothing to turn,
// which ShownSize relies on.
RgbView Workspace::TurnedPixels(const RgbView& pixels) {
  // The file's orientation is applied first and the user's turns on top of it, so the buttons act
  // on the picture as it is seen.
  const Turn turn = autoOrient_ ? Then(source_->Orientation(), chosenTurn_) : chosenTurn_;
  if (turn == kUnturned) {
    turned_.reset();
    return pixels;
  }
  // The turned image is reused while the turn stays the same, so moving or zooming the window does
  // not turn the whole picture again.
  if (!turned_ || turnedBy_ != turn) {
    turned_.reset();  // the old turned pixels go before the new ones are made
    turned_ = std::make_shared<const RgbImage>(TurnImage(pixels, turn));
    turnedBy_ = turn;
  }
  return turned_->View();
}

Framing Workspace::framing() const {
  Framing framing;
  framing.crop = crop_;
  framing.fit = fit_;
  framing.pad = pad_;
  framing.enlarge = enlarge_;
  return framing;
}

bool Workspace::HasPicture() const { return source_ && source_->Height() > 0; }

// Reads source_ without a check, so callers must have passed HasPicture.
std::pair<int, int> Workspace::ShownSize() const {
  return turned_ ? std::pair(turned_->Width(), turned_->Height())
                 : std::pair(source_->Width(), source_->Height());
}

std::optional<Crop> Workspace::CurrentCrop() {
  if (crop_) return crop_;
  if (!HasPicture()) return std::nullopt;
  const auto [width, height] = ShownSize();
  // The anchor's window, as the last conversion placed it, is one the crop rule allows.
  if (MaxCropWidth(width, height) == 0 || !shownWindow_) return std::nullopt;
  return ClampCrop(width, height, Crop{shownWindow_->x, shownWindow_->y, shownWindow_->width});
}

void Workspace::Reframe() {
  if (HasPicture()) Transform();
}

void Workspace::AutoOrientChanged(bool on) {
  autoOrient_ = on;
  crop_.reset();
  ForgetCrops();
  Reframe();
}

void Workspace::TurnPicture(Turn turn) {
  chosenTurn_ = Then(chosenTurn_, turn);
  crop_.reset();
  RecordLook();
  Reframe();
}

void Workspace::AnchorChosen() {
  crop_.reset();
  RecordLook();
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
  // The centre is taken from the old size before the width changes. With x 200 and width 100 it is
  // 250; one step makes the width 110, and x becomes 250 - 55 = 195.
  const int centreX = crop->x + crop->width / 2;
  const int centreY = crop->y + CropHeight(crop->width) / 2;
  const double factor = std::pow(1.1, steps);
  int width = static_cast<int>(std::lround(crop->width * factor));
  // Rounding can swallow a step: a width of 4 times 1.1 is 4.4, which rounds back to 4. The width
  // then moves by one pixel, so a step has an effect before clamping.
  if (width == crop->width) width += steps > 0 ? 1 : -1;
  crop->width = width;
  crop->x = centreX - width / 2;
  // The height is taken for a width of at least LevelImage::kWidth, as many steps down can bring
  // `width` close to 0. SetFrame clamps the crop itself.
  crop->y = centreY - CropHeight(std::max(width, LevelImage::kWidth)) / 2;
  SetFrame(*crop);
}

void Workspace::DragCorner(Corner corner, int x, int y) {
  const std::optional<Crop> crop = CurrentCrop();
  if (!crop) return;
  const auto [width, height] = ShownSize();
  const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
  const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
  // The fixed corner as an edge between pixels, and how far the pointer's pixel lies from it.
  const int fixedX = left ? crop->x + crop->width : crop->x;
  const int fixedY = top ? crop->y + CropHeight(crop->width) : crop->y;
  const int across = left ? fixedX - x : x - fixedX + 1;
  const int down = top ? fixedY - y : y - fixedY + 1;
  // Wide enough to reach both ways (11 W / 16 + 1 rows reach `down` once W is 16 (down - 1) / 11,
  // rounded up), and no wider than the picture leaves beyond the fixed corner.
  const int widest = MaxCropWidth(left ? fixedX : width - fixedX, top ? fixedY : height - fixedY);
  const int wanted = std::max({across, (16 * (down - 1) + 10) / 11, LevelImage::kWidth});
  const int w = widest == 0 ? LevelImage::kWidth : std::min(wanted, widest);
  SetFrame(Crop{left ? fixedX - w : fixedX, top ? fixedY - CropHeight(w) : fixedY, w});
}

void Workspace::SetFrame(const Crop& crop) {
  if (!CurrentCrop()) return;  // no picture, or one too small for any window
  const auto [width, height] = ShownSize();
  crop_ = ClampCrop(width, height, crop);
  RecordLook();
  Reframe();
}

void Workspace::FitChanged(bool on) {
  fit_ = on;
  RecordLook();
  Reframe();
}

void Workspace::PadChanged(std::uint8_t gray) {
  pad_ = gray;
  RecordLook();
  if (fit_) Reframe();
}

void Workspace::EnlargeChanged(bool on) {
  enlarge_ = on;
  RecordLook();
  if (fit_) Reframe();
}

void Workspace::ShowConverted(const LevelImage& image) {
  converted_ = image;
  // Only the previews change with the choice; the file always holds the four levels.
  const LevelImage shown =
      window_.ReadScreenPreview() ? ScreenGrays(image, window_.ReadSettings().display) : image;
  // The big view is rebuilt from the grays being shown, before ShowPreviews gets a reference to
  // it. converted_ keeps the plain levels, which are what Save writes.
  bigView_.emplace(shown);
  window_.ShowPreviews(shown, *bigView_);
  Publish();
}

void Workspace::OpenMenu() {
  if (const auto path = window_.AskOpenFile()) OpenFile(*path);
}

void Workspace::OpenFile(const std::string& path) {
  if (HasExtension(path, kZektrelExtension)) {
    LoadDataFile(path);
    return;
  }
  if (!IsSourcePicture(path)) {
    window_.ShowStatus(kUnsupportedStatus + std::string(PathFileName(path)));
    return;
  }
  if (!MayDiscard()) return;
  if (pendingLoad_) pendingLoad_->stop = true;
  auto loaded = std::make_shared<Loaded>();
  loaded->path = path;
  pendingLoad_ = loaded->progress;
  const std::uint64_t request = ++loadRequest_;
  window_.RunInBackground([loaded] { loaded->Run(); },
                          [this, loaded, request] {
                            if (request != loadRequest_) return;
                            pendingLoad_.reset();
                            FinishOpen(*loaded);
                          },
                          loaded->progress);
}

void Workspace::FinishOpen(Loaded& loaded) {
  if (loaded.loadFailure) {
    OpenFailed(loaded.path, *loaded.loadFailure);
    return;
  }
  // The view lets go of the old picture's pixels before that picture is released.
  window_.SizeSourceView(loaded.width, loaded.height);
  turned_.reset();
  source_ = std::move(loaded.picture);
  chosenTurn_ = kUnturned;
  sourcePath_ = loaded.path;
  sourceFile_ = IdentifyFile(loaded.path);
  sourceWidth_ = loaded.width;
  sourceHeight_ = loaded.height;
  // A conversion of the previous picture still running is not shown.
  ++conversionRequest_;
  if (!keepSettings_) {
    // Off, nothing carries over: the framing choices go back to theirs too.
    window_.SetSettings(ConversionSettings{});
    const Framing defaults;
    if (fit_ != defaults.fit || pad_ != defaults.pad || enlarge_ != defaults.enlarge) {
      fit_ = defaults.fit;
      pad_ = defaults.pad;
      enlarge_ = defaults.enlarge;
      window_.ShowFramingChoices(fit_, pad_, enlarge_);
    }
  }
  stale_ = false;
  addText_.clear();
  AppendTextChanged(false);
  currentFile_ = loaded.path;
  saved_ = Current();
  crop_.reset();
  ForgetCrops();
  shownWindow_.reset();
  if (loaded.height == 0) {
    Publish();
    OpenFailed(loaded.path, WindowWords(RowOf(ConversionFault::EmptyPicture).words, ""));
    return;
  }
  const RgbView pixels = source_->Pixels().view;
  // A picture read in spite of damage opens, and the status bar says what is wrong with it.
  if (const std::vector<PictureReason> warnings = source_->Warnings(); !warnings.empty()) {
    window_.ShowStatus(Detail(loaded.path, WarningsWords(warnings)));
  }
  if (loaded.decodeFailure) {
    // The rows decoded before the failure are the picture from now on; the view shows them.
    if (pixels.Width() > 0 && pixels.Height() > 0) window_.PaintSourceView(TurnedPixels(pixels));
    Publish();
    OpenFailed(loaded.path, *loaded.decodeFailure);
    return;
  }
  StartConversion(true);
}

void Workspace::OpenFailed(const std::string& path, const std::string& reason) {
  window_.ShowMessage(kOpenFailedMessage, Detail(path, reason));
}

void Workspace::FilesDropped(const std::vector<std::string>& paths) {
  std::vector<std::string> pictures;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(pictures), &IsSourcePicture);
  if (pictures.size() > 1 && window_.Confirm(std::to_string(pictures.size()) + kBatchQuestion)) {
    BatchConvert(pictures);
    return;
  }
  const auto first = std::find_if(paths.begin(), paths.end(), &Workspace::Accepts);
  if (first != paths.end()) {
    OpenFile(*first);
  } else if (!paths.empty()) {
    // A folder is named as one (its name, even written with a final "/"), with what to do.
    std::string_view path = paths.front();
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    std::error_code error;
    window_.ShowStatus(
        std::filesystem::is_directory(path, error)
            ? Detail(std::string(path), WindowWords(RowOf(PictureFault::Folder).words, ""))
            : kUnsupportedStatus + std::string(PathFileName(path)));
  }
}

void Workspace::LoadDataFile(const std::string& path) {
  if (!MayDiscard()) return;
  ZektrelContents contents;
  try {
    contents = ReadZektrel(path);
  } catch (const ZektrelFormatError& error) {
    window_.ShowMessage(kDataFormatMessage,
                        Detail(path, WindowWords(ConversionReason(ConversionFault::NotAZkt,
                                                                  error.reason(), error.why()))));
    return;
  } catch (const ZektrelOpenError& error) {
    window_.ShowMessage(
        kDataReadFailedMessage,
        Detail(path, WindowWords(OpenFailure(error.what(), error.systemError(), error.folder()))));
    return;
  } catch (const std::exception&) {
    window_.ShowMessage(kDataReadFailedMessage,
                        Detail(path, WindowWords(PictureReason{PictureFault::Unreadable, "", ""})));
    return;
  }
  // The newer request wins over a picture still loading.
  if (pendingLoad_) {
    pendingLoad_->stop = true;
    pendingLoad_.reset();
    ++loadRequest_;
  }
  // As zkt refuses it, a file cut short is not taken for a whole one.
  if (const std::optional<std::string> damage = ZektrelDamage(contents)) {
    window_.ShowMessage(kDataFormatMessage,
                        Detail(path, WindowWords(ConversionReason(ConversionFault::ZktCutShort,
                                                                  *damage, *damage))));
    return;
  }
  ++conversionRequest_;
  // A .zkt file holds no picture to convert: nothing of the one shown before reaches it.
  window_.SizeSourceView(0, 0);
  turned_.reset();
  source_.reset();
  sourcePath_.clear();
  sourceFile_.reset();
  sourceWidth_ = 0;
  sourceHeight_ = 0;
  crop_.reset();
  ForgetCrops();
  stale_ = false;
  currentFile_ = path;
  addText_ = std::move(contents.text);
  AppendTextChanged(contents.textPresent);
  shownWindow_.reset();
  converted_ = contents.image;
  saved_ = Current();
  ShowConverted(contents.image);
}

void Workspace::Save() { SaveConverted(); }

bool Workspace::SaveConverted() {
  if (!converted_) {
    window_.ShowMessage(kNothingToSaveMessage, "");
    return false;
  }
  if (const TextSize size = MeasureText(appendText_ ? addText_ : std::string());
      size.kept < size.bytes && !window_.Confirm(TextCutQuestion(size))) {
    return false;
  }
  std::string folder;
  std::string name;
  if (!currentFile_.empty()) {
    // A pasted picture's folder is a temporary one: the dialog starts where it last was.
    if (pastedFolder_.empty() || PathFolder(currentFile_) != pastedFolder_ + "/") {
      folder = PathFolder(currentFile_);
    }
    name = ReplaceExtension(PathFileName(currentFile_), kZektrelExtension);
  }
  const auto path = window_.AskSaveFile(folder, name);
  if (!path) return false;
  if (sourceFile_ && IdentifyFile(*path) == sourceFile_) {
    window_.ShowMessage(kSaveOverSourceMessage, "");
    return false;
  }
  // Asked here rather than by the dialog, so that a file that appears meanwhile is kept.
  Existing existing = Existing::Keep;
  if (IsRegularFile(*path)) {
    if (!window_.AskReplace(*path)) return false;
    existing = Existing::Replace;
  }
  addText_ = TrimAppendText(addText_);
  // The window holds what the file holds: a text cut to fit is the cut text from now on.
  if (appendText_) addText_ = std::string(KeptText(addText_));
  try {
    WriteZektrel(*path, *converted_, TextToSave(), existing);
  } catch (const ZektrelWriteError& error) {
    // Named by the folder where that is what is wrong: missing, full or not to be written in.
    window_.ShowMessage(kSaveFailedMessage,
                        Detail(*path, WindowWords(WriteFailure(*path, error.code()))));
    return false;
  } catch (const std::exception& error) {
    window_.ShowMessage(kSaveFailedMessage,
                        Detail(*path, WindowWords(OutputFailure(*path, error.what()))));
    return false;
  }
  currentFile_ = *path;
  saved_ = Current();
  window_.ShowStatus((stale_ ? kSavedStaleStatus : kSavedStatus) +
                     std::string(PathFileName(*path)));
  Publish();
  return true;
}

// No text and a text switched off both give nothing, so editing a text that is not appended does
// not make the document modified.
std::optional<std::string> Workspace::TextToSave() const {
  std::string text = TrimAppendText(addText_);
  if (!appendText_ || text.empty()) return std::nullopt;
  return text;
}

void Workspace::AppendTextChanged(bool on) {
  appendText_ = on;
  window_.SetAppendText(on);
  Publish();
}

void Workspace::EditText() {
  std::string typed = Cp932ToUtf8(addText_);
  for (;;) {
    const auto edited = window_.RunTextEditor(typed);
    if (!edited) return;
    try {
      addText_ = TrimAppendText(Utf8ToCp932(ToCrLf(*edited)));
      Publish();
      return;
    } catch (const TextEncodingError& error) {
      // A substitute chosen, as zkt's --substitute takes one; on Cancel the editor reopens with
      // what was typed, so nothing is lost while the character is replaced by hand.
      if (const auto substitute = ChooseSubstitute(window_, error.character(), substitute_)) {
        const SubstitutedText text = Utf8ToCp932Substituting(ToCrLf(*edited), *substitute);
        addText_ = TrimAppendText(text.cp932);
        substitute_ = *substitute;  // offered first the next time
        std::string replaced;
        for (const std::string& character : text.replaced) replaced += character;
        window_.ShowStatus(SubstitutedStatus(*substitute) + replaced);
        Publish();
        return;
      }
      typed = *edited;
    }
  }
}

void Workspace::SettingsChanged() {
  RecordLook();
  if (!HasPicture()) return;
  if (autoConvert_) {
    Transform();
    return;
  }
  // The previews no longer show what these settings give, until 変換.
  if (converted_ && !stale_) {
    stale_ = true;
    Publish();
  }
}

void Workspace::BatchMenu() {
  const std::vector<std::string> pictures = BatchCommand(window_).AskPictures();
  if (!pictures.empty()) BatchConvert(pictures);
}

void Workspace::BatchConvert(const std::vector<std::string>& pictures) {
  // What `zkt convert PICTURE...` with these settings does: the same review first, then a
  // fresh dither generator per picture.
  ConvertOptions options;
  options.inputs = pictures;
  options.settings = window_.ReadSettings();
  options.autoOrient = autoOrient_;  // the window's EXIF choice
  // Every picture fitted as the window fits it; a crop and the turns are the shown picture's.
  options.framing = framing();
  options.framing.crop.reset();
  options.jobs = UsableProcessors();
  if (const auto refusal = ReviewSettings(options.settings, options.framing).refusal) {
    window_.ShowMessage(kSettingsRefusedMessage, RefusedSettingsReason(*refusal));
    return;
  }
  BatchCommand(window_).Convert(std::move(options), TextToSave());
}

void Workspace::Exit() { window_.PostClose(); }

// Without an image there is nothing Save could write, so a text alone does not count as a change.
bool Workspace::Modified() const { return converted_ && Current() != saved_; }

bool Workspace::MayClose() { return MayDiscard(); }

bool Workspace::MayDiscard() {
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

void Workspace::Publish() {
  DocumentState state;
  state.path = currentFile_;
  state.unsaved = Modified();
  // The picture as the view shows it: a quarter turn (its EXIF one too) swaps the sides.
  const bool across =
      source_ && (autoOrient_ ? Then(source_->Orientation(), chosenTurn_) : chosenTurn_).transpose;
  state.sourceWidth = across ? sourceHeight_ : sourceWidth_;
  state.sourceHeight = across ? sourceWidth_ : sourceHeight_;
  state.crop = shownWindow_;
  state.textBytes = addText_.size();
  state.stale = stale_;
  state.convertible = HasPicture();
  window_.ShowDocument(state);
}

}  // namespace zektrel
