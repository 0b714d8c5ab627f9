// 編集 → 貼り付け and a drop from a browser: a picture offered without a file of its name.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "workspace/messages.h"
#include "workspace/workspace.h"

namespace zektrel {

void Workspace::Paste() { PictureOffered(window_.ClipboardPicture()); }

void Workspace::PictureOffered(const OfferedPicture& offer) {
  if (!offer.files.empty()) {
    FilesDropped(offer.files);
    return;
  }
  if (offer.bytes.empty()) {
    window_.ShowStatus(kNothingToPasteStatus);
    return;
  }
  namespace fs = std::filesystem;
  if (!pasted_) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "zektrel-paste-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (error || mkdtemp(name.data()) == nullptr) {
      window_.ShowMessage(kOpenFailedMessage,
                          std::string(kPastedName) + ": " + kNoPasteFolderReason);
      return;
    }
    pastedFolder_ = name.data();
    pasted_ = std::shared_ptr<void>(nullptr, [folder = pastedFolder_](void*) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
  }
  // Each paste a file of its own: the picture open now may still be loading from the last.
  static int pastes = 0;
  const std::string path =
      pastedFolder_ + "/" + kPastedName + (++pastes > 1 ? " " + std::to_string(pastes) : "");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << offer.bytes;
  OpenFile(path);
}

}  // namespace zektrel
