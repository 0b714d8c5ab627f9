/*
 * Tells pictures from other files by their first bytes, or by name when reading fails, and gathers
 * those below a folder by putting each regular file to that test.
 */
#include "source/picture_files.h"

#include <algorithm>
#include <filesystem>

#include "source/file_bytes.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"
#include "source/source_picture.h"

namespace zektrel {

bool IsPictureFile(const std::string& path) {
  try {
    const SourceFile file(path);
    const std::vector<std::uint8_t> head = ReadHead(file, kSignatureBytes);
    return SourceFormatOfBytes(head, SourceFormatOf(path)) != nullptr;
  } catch (const SourceLoadError&) {
    return SourceFormatOf(path) != nullptr;
  }
}

std::vector<std::string> PicturesInTree(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> pictures;
  std::error_code error;
  // The error code ends the walk without throwing; what was found until then is still returned.
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // An error set here does not end the walk, because the increment overwrites it before the
    // loop's test.
    if (it->is_regular_file(error) && IsPictureFile(it->path().string())) {
      pictures.push_back(it->path().string());
    }
  }
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

}  // namespace zektrel
