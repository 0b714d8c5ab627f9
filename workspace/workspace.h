#pragma once

#include <optional>
#include <string>
#include <vector>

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

  WindowPort& window_;
  DitherGenerator dither_;  // one for the whole run, never reset
  std::optional<SourcePicture> source_;
  std::optional<LevelImage> converted_;
  std::optional<BigView> bigView_;
  std::string addText_;
  bool appendText_ = false;
  std::string currentFile_;
};

}  // namespace zektrel
