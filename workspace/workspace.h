#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datafile/replace_file.h"
#include "engine/convert.h"
#include "source/source_picture.h"
#include "workspace/big_view.h"
#include "workspace/window_port.h"

namespace zektrel {

// The state behind the main window and every command on it. It reaches the window only through
// its WindowPort, so each command runs the same in the program and in the tests.
class Workspace {
 public:
  explicit Workspace(WindowPort& window);

  void Transform();
  void ShowConverted(const LevelImage& image);
  void OpenMenu();
  void OpenFile(const std::string& path);
  void FilesDropped(const std::vector<std::string>& paths);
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

  const std::optional<SourcePicture>& source() const { return source_; }
  const std::optional<LevelImage>& converted() const { return converted_; }
  const std::optional<BigView>& bigView() const { return bigView_; }
  const std::string& AddText() const { return addText_; }  // code page 932 bytes
  bool appendText() const { return appendText_; }
  const std::string& CurrentFile() const { return currentFile_; }

 private:
  // Transform without its message for a missing picture: Open reports every failure but the
  // conversion error as its own.
  void ConvertSource();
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
  std::optional<SourcePicture> source_;
  std::optional<LevelImage> converted_;
  std::optional<BigView> bigView_;
  std::string addText_;
  bool appendText_ = false;
  std::string currentFile_;
  std::optional<FileIdentity> sourceFile_;  // the opened picture, which Save never replaces
  Saved saved_;
};

}  // namespace zektrel
