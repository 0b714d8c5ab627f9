#pragma once

#include <optional>
#include <string>

#include "engine/image.h"
#include "engine/settings.h"
#include "workspace/big_view.h"

namespace zektrel {

// The answers to "save the changes?" when the window is about to close.
enum class SaveChoice { Save, Discard, Cancel };

// Everything the workspace asks of the main window. The window implements it with widgets; the
// workspace tests implement it with a fake. Texts and paths are UTF-8.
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
  virtual void SetSettings(const ConversionSettings& settings) = 0;
  // The check box "ﾃｷｽﾄﾃﾞｰﾀを付加"; the edit button is enabled exactly when it is on.
  virtual void SetAppendText(bool on) = 0;

  // Sizes the source view for a newly opened picture and forgets the pixels it showed.
  virtual void SizeSourceView(int width, int height) = 0;
  // Shows the source picture's pixels; they stay valid until the next SizeSourceView.
  virtual void PaintSourceView(const RgbView& pixels) = 0;
  virtual void ShowPreviews(const LevelImage& converted, const BigView& bigView) = 0;

  virtual void ShowMessage(const std::string& text) = 0;
  // A question with OK and Cancel; true for OK.
  virtual bool Confirm(const std::string& question) = 0;
  // The save dialog's own question whether the existing file at `path` is to be replaced.
  virtual bool AskReplace(const std::string& path) = 0;
  // Whether to save the changes before the window closes.
  virtual SaveChoice AskSaveChanges() = 0;
  virtual void PostClose() = 0;
};

}  // namespace zektrel
