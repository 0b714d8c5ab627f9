#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafile/replace_file.h"
#include "engine/convert.h"
#include "engine/frame.h"
#include "presets/preset.h"
#include "source/source_picture.h"
#include "workspace/big_view.h"
#include "workspace/window_port.h"

namespace zektrel {

// The state behind the main window and every command on it. It reaches the window only through
// its WindowPort, so each command runs the same in the program and in the tests. Loading,
// decoding and converting run through the port's RunInBackground; the state changes only in
// what runs on the window's thread afterwards, and a newer request makes an older one's result
// count for nothing.
class Workspace {
 public:
  explicit Workspace(WindowPort& window);
  ~Workspace();

  void Transform();
  void ShowConverted(const LevelImage& image);
  void OpenMenu();
  void OpenFile(const std::string& path);
  void FilesDropped(const std::vector<std::string>& paths);
  // 編集 → 貼り付け: the clipboard's picture (ClipboardPicture), as PictureOffered takes it.
  void Paste();
  // A drop or paste without a picture file's name: its local files open as dropped files do;
  // else an image's bytes open as a picture of their own, kept in a temporary file while open.
  void PictureOffered(const OfferedPicture& offer);
  void LoadDataFile(const std::string& path);
  void Save();
  void AppendTextChanged(bool on);
  void EditText();
  void Exit();
  // The window is about to close (終了, its close button, Alt+F4): asks whether to save a
  // changed image or text, and saves when told to. Whether the window may close.
  bool MayClose();
  // Whether the image or the text to save changed since the last open or save.
  bool Modified() const;
  // Before anything replaces the image or the text (an open, a drop, a recent file): asks
  // whether to save them when they changed, and saves when told to. Whether to go on.
  bool MayDiscard();

  // Framing. Each command converts again at once, so the previews follow the window.
  // Turning a photo upright by its EXIF orientation (the window remembers the choice).
  void AutoOrientChanged(bool on);
  // A turn or mirror after those made before; the window goes back to the anchor's.
  void TurnPicture(Turn turn);
  // The largest window back at the anchor the controls show.
  void AnchorChosen();
  // The window's top-left corner, in the shown picture's pixels; the width stays.
  void MoveFrame(int x, int y);
  // The window a tenth wider per step (narrower for steps below 0), about its centre.
  void ZoomFrame(int steps);
  // A corner of the window dragged to picture pixel (x, y): the opposite corner stays and the
  // window grows or shrinks (16 : 11 kept) until its corner pixel reaches the point in both
  // directions, within the picture.
  enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
  void DragCorner(Corner corner, int x, int y);
  // A drag of the window or of a handle in the view: its moves are one step of 元に戻す, told
  // when the button is let go.
  void FrameDragStarted();
  void FrameDragEnded();
  // X, Y and W as typed, brought within the picture.
  void SetFrame(const Crop& crop);
  // The whole picture on a pad instead of a window.
  void FitChanged(bool on);
  // The fit's pad gray, and whether it enlarges a picture smaller than the screen by a whole
  // factor; a fit shown converts again with them.
  void PadChanged(std::uint8_t gray);
  void EnlargeChanged(bool on);

  bool autoOrient() const { return autoOrient_; }
  // The framing of the shown picture's last conversion: its crop (none: the anchor's) or fit.
  Framing framing() const;

  // A setting control changed: with auto-convert on, a Transform follows when there is a
  // picture to convert.
  void SettingsChanged();
  // 一括変換…: every picture of a folder the user picks, converted with the window's settings
  // exactly as `zkt convert` converts them, each .zkt file beside its picture.
  void BatchMenu();
  // The given pictures, converted so.
  void BatchConvert(const std::vector<std::string>& pictures);
  void SetAutoConvert(bool on) { autoConvert_ = on; }
  // On: opening a picture keeps the settings instead of resetting them.
  void SetKeepSettings(bool on) { keepSettings_ = on; }
  // 次の画像にも設定を引き継ぐ from run to run as well: the look the window keeps when it closes
  // (a preset's text; the turn is the shown picture's and stays behind), and that look given back
  // when it starts. A kept look that cannot be read is left alone: the defaults stand.
  std::string LookToKeep();
  void RestoreKeptLook(const std::string& text);

  // ﾌｧｲﾙ → 画像として書き出す: the converted image as an 8-bit gray PNG, each pixel `scale` x
  // `scale` pixels (1 to kMaxExportScale), byte for byte what `zkt export --scale` writes of the
  // saved file; asks before it replaces a file.
  void ExportImage(int scale);
  static constexpr int kMaxExportScale = 4;

  // 設定 → 元に戻す / やり直し (Ctrl+Z, Ctrl+Y): the settings, framing choices and window before
  // the last change (or after the last undone one), back in the controls, the picture converted
  // again. A window moved on one picture is never undone into another.
  void Undo();
  void Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // 設定 → 初期値に戻す: one group of the controls back to its defaults, as one change.
  enum class LookGroup { Anchor, Gray, Levels, Brightness, Quality, Framing };
  void ResetGroup(LookGroup group);

  // 設定 → 名前を付けて保存 / 読み込み: the settings and the framing choices that do not depend
  // on the picture, as a preset zkt reads too (`zkt convert --preset NAME`). A loaded preset
  // converts the picture again at once, as the framing commands do.
  void SavePresetMenu();
  void LoadPresetMenu();

  // Whether a dropped or opened file of this name is taken at all.
  static bool Accepts(const std::string& path);

  const SourcePicture* source() const { return source_.get(); }
  const std::optional<LevelImage>& converted() const { return converted_; }
  const std::optional<BigView>& bigView() const { return bigView_; }
  const std::string& AddText() const { return addText_; }  // code page 932 bytes
  bool appendText() const { return appendText_; }
  const std::string& CurrentFile() const { return currentFile_; }
  bool busy() const { return pendingLoad_ != nullptr; }

 private:
  // What a preset of the window's look holds now.
  Preset CurrentLook();
  // The look of `settings` with the framing choices of now.
  Preset LookWith(const ConversionSettings& settings) const;
  // One step of the history: a look, and the window where it stood (none: the anchor's).
  struct LookStep {
    Preset look;
    std::optional<Crop> crop;
    bool operator==(const LookStep&) const = default;
  };
  // The look and window after a change: the step before it goes on the undo list.
  void RecordLook();
  // `step` in the controls and the framing, then converted (a preset, an undo, a reset).
  void ApplyLook(const LookStep& step);
  // The shown picture changed (another one opened, its EXIF turn taken or not): the history
  // keeps its looks, not the windows of what was shown before.
  void ForgetCrops();

  // A source picture with rows to convert.
  bool HasPicture() const;
  // The width and height of the picture as shown (turned).
  std::pair<int, int> ShownSize() const;
  // The picture as shown and converted: the source's pixels turned.
  RgbView TurnedPixels(const RgbView& pixels);
  // The window being converted, a crop made from the anchor's when there is none yet.
  std::optional<Crop> CurrentCrop();
  void Reframe();

  struct Loaded;
  struct Conversion;

  void FinishOpen(Loaded& loaded);
  // Reads the settings now and converts the source off the window's thread.
  void StartConversion(bool afterOpen);
  void FinishConversion(Conversion& conversion);
  // The message of a failed open, with the file's name and the reason.
  void OpenFailed(const std::string& path, const std::string& reason);
  void Publish();
  // Save, telling whether the file was written.
  bool SaveConverted();
  // The text Save writes: AddText trimmed, when appended and not empty.
  std::optional<std::string> TextToSave() const;

  // What was opened or saved last, to tell whether anything changed since.
  struct Saved {
    std::optional<LevelImage> image;
    std::optional<std::string> text;
    bool operator==(const Saved&) const = default;
  };
  Saved Current() const { return {converted_, TextToSave()}; }

  WindowPort& window_;
  DitherGenerator dither_;  // one for the whole run, never reset
  // Shared with a conversion running in the background, which keeps it alive.
  std::shared_ptr<SourcePicture> source_;
  std::string sourcePath_;  // where source_ was loaded from
  int sourceWidth_ = 0;     // its declared size
  int sourceHeight_ = 0;
  std::optional<LevelImage> converted_;
  std::optional<BigView> bigView_;
  std::string addText_;
  bool appendText_ = false;
  std::string substitute_;  // the editor's last choice for what Shift-JIS cannot hold
  std::string currentFile_;

  bool autoOrient_ = true;
  Turn chosenTurn_;           // the turn buttons' since the picture was opened
  std::optional<Crop> crop_;  // none: the largest window at the anchor
  bool fit_ = false;
  std::uint8_t pad_ = Framing{}.pad;
  bool enlarge_ = Framing{}.enlarge;
  // The source's pixels turned, while they are turned; shared with a conversion still running.
  std::shared_ptr<const RgbImage> turned_;
  Turn turnedBy_;
  std::optional<FileIdentity> sourceFile_;  // the opened picture, which Save never replaces
  Saved saved_;
  std::optional<FrameRect> shownWindow_;  // where the last conversion cut the shown picture
  bool autoConvert_ = false;
  bool stale_ = false;  // a setting changed since the previews were converted
  bool keepSettings_ = false;
  LookStep recorded_;  // the controls' look and the window as last recorded
  bool applyingLook_ = false;
  bool draggingFrame_ = false;  // the moves are recorded when the drag ends
  std::vector<LookStep> undo_;
  std::vector<LookStep> redo_;

  std::shared_ptr<DecodeProgress> pendingLoad_;  // the open in flight, if any
  std::shared_ptr<void> pasted_;  // the temporary folder of pasted pictures, removed with it
  std::string pastedFolder_;
  std::uint64_t loadRequest_ = 0;
  std::uint64_t conversionRequest_ = 0;
};

}  // namespace zektrel
