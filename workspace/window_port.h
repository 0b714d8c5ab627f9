#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/image.h"
#include "engine/settings.h"
#include "source/source_picture.h"
#include "workspace/big_view.h"

namespace zektrel {

// The window of the picture that is converted, in the pixels of the picture the source view
// shows (turned): its top-left corner and size; none (width 0) for a fit or no picture.
using FrameRect = SourceRect;

// What the window tells the user about the file being worked on.
struct DocumentState {
  std::string path;  // CurrentFile; empty: none yet
  bool unsaved = false;
  int sourceWidth = 0;  // the loaded source picture; 0 x 0: none
  int sourceHeight = 0;
  std::optional<FrameRect> crop;  // where the last conversion cut the shown picture
  std::size_t textBytes = 0;      // AddText, in code page 932 bytes
  bool stale = false;             // a setting changed since the previews were converted
  bool convertible = false;       // there is a picture to convert (none for an opened .zkt)

  bool operator==(const DocumentState&) const = default;
};

// What the histogram under 黒点 / 白点 / 自動レベル補正 shows: how many of the 128 x 88 grays the
// tone works on (the first pass's averages, the brightness applied) have each value, and the
// black and white points the tone stretches between (auto-levels' when it is on).
struct ToneHistogram {
  std::array<int, 256> counts{};
  double black = 0;
  double white = 255;

  bool operator==(const ToneHistogram&) const = default;
};

// 一括変換's choices: where the .zkt files go, and what becomes of those already there.
struct BatchChoice {
  std::string outputFolder;  // empty: beside each picture
  enum class Existing { Keep, Replace, Skip };
  Existing existing = Existing::Skip;  // Keep: such a picture fails, as zkt without -f
};

// The answers to "save the changes?" when the window is about to close.
enum class SaveChoice { Save, Discard, Cancel };

// Everything the workspace asks of the main window. The window implements it with widgets; the
// workspace tests implement it with a fake. Texts and paths are UTF-8.
// A picture handed over without a file of its own name: pasted, or dragged from a browser. The
// local files its URLs name, and the bytes of an image it offers (whatever format they are).
struct OfferedPicture {
  std::vector<std::string> files;
  std::string bytes;
};

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // The open dialog, starting with the file and filter chosen the last time; nothing on cancel.
  virtual std::optional<std::string> AskOpenFile() = 0;
  // The save dialog in `folder` (empty: wherever it was) proposing `name` (empty: no name).
  virtual std::optional<std::string> AskSaveFile(const std::string& folder,
                                                 const std::string& name) = 0;
  // The text editor, modal, filled with `text`; the edited text, or nothing on Cancel.
  virtual std::optional<std::string> RunTextEditor(const std::string& text) = 0;

  virtual ConversionSettings ReadSettings() = 0;
  // What the controls show, changing nothing in them (ReadSettings settles a box typed into):
  // how 元に戻す follows the changes.
  virtual ConversionSettings PeekSettings() = 0;
  virtual void SetSettings(const ConversionSettings& settings) = 0;
  // "画面の見え方で表示": the previews in the display model's grays.
  virtual bool ReadScreenPreview() = 0;
  // The check box "ﾃｷｽﾄﾃﾞｰﾀを付加"; the edit button is enabled exactly when it is on.
  virtual void SetAppendText(bool on) = 0;

  // Sizes the source view for a newly opened picture and forgets the pixels it showed.
  virtual void SizeSourceView(int width, int height) = 0;
  // Shows the source picture's pixels; they stay valid until the next SizeSourceView.
  virtual void PaintSourceView(const RgbView& pixels) = 0;
  virtual void ShowPreviews(const LevelImage& converted, const BigView& bigView) = 0;
  // The part of the shown picture the converted image shows, for 変換前と並べる: the window, or
  // for a fit the picture on its pad of gray `pad` (the part past the picture is pad).
  virtual void ShowBefore(const FrameRect& region, std::uint8_t pad) = 0;
  virtual void ShowHistogram(const ToneHistogram& histogram) = 0;
  // Draws the converted window over the source view and shows its X, Y and width.
  virtual void ShowFrame(const FrameRect& frame) = 0;

  // A message box: `text` is the fixed message; `detail`, when not empty, a second line naming
  // the file and the reason.
  virtual void ShowMessage(const std::string& text, const std::string& detail) = 0;
  // A passing line in the status bar, for what needs no dialog.
  virtual void ShowStatus(const std::string& text) = 0;
  // The title and the status bar's lasting fields.
  virtual void ShowDocument(const DocumentState& state) = 0;
  // A question with OK and Cancel; true for OK.
  virtual bool Confirm(const std::string& question) = 0;
  // The text editor's question for a character Shift-JIS cannot hold: `question` above a field
  // holding `substitute`; what the field holds on OK, nothing on Cancel.
  virtual std::optional<std::string> AskSubstitute(const std::string& question,
                                                   const std::string& substitute) = 0;
  // The save dialog's own question whether the existing file at `path` is to be replaced.
  virtual bool AskReplace(const std::string& path) = 0;
  // Whether to save the changes before the window closes.
  virtual SaveChoice AskSaveChanges() = 0;
  virtual void PostClose() = 0;

  // Runs `work` on another thread, then `done` on the window's thread, with the window usable
  // and showing that it is busy in between (the rows of `progress`, when given). `work` touches
  // only what it owns.
  virtual void RunInBackground(std::function<void()> work, std::function<void()> done,
                               std::shared_ptr<const DecodeProgress> progress) = 0;

  // 画像として書き出す: the save dialog for a PNG in `folder` (empty: wherever it was) proposing
  // `name`; nothing on cancel.
  virtual std::optional<std::string> AskExportFile(const std::string& folder,
                                                   const std::string& name) = 0;

  // 設定 → 名前を付けて保存: the name to save the settings under, offering the presets' `names`
  // to replace one; nothing on cancel.
  virtual std::optional<std::string> AskPresetName(const std::vector<std::string>& names) = 0;
  // 設定 → 読み込み: one of the presets' `names`; nothing on cancel.
  virtual std::optional<std::string> AskPreset(const std::vector<std::string>& names) = 0;
  // The framing controls show a loaded preset's fit, pad and enlargement (without telling the
  // workspace again).
  virtual void ShowFramingChoices(bool fit, std::uint8_t pad, bool enlarge) = 0;

  // A folder chosen in the folder dialog; nothing on cancel.
  virtual std::optional<std::string> AskFolder() = 0;
  // What the clipboard holds that may be a picture (編集 → 貼り付け).
  virtual OfferedPicture ClipboardPicture() = 0;
  // 一括変換's dialog for `count` pictures; nothing on cancel.
  virtual std::optional<BatchChoice> AskBatchChoice(std::size_t count) = 0;
  // Runs `work` off the window's thread behind a modal progress dialog and returns when it is
  // done. The dialog counts `progress`'s rows (here: files) of its height; its Cancel sets stop.
  virtual void RunWithProgress(const std::string& title, std::function<void()> work,
                               std::shared_ptr<DecodeProgress> progress) = 0;
};

}  // namespace zektrel
