#include "cli/load_reason.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zektrel {
namespace fs = std::filesystem;

namespace {

// The kind the loader reads a file as, chosen by its extension alone; empty for no picture.
std::string PictureKind(const std::string& input) {
  std::string extension = fs::path(input).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg") {
    return "JPEG";
  }
  if (extension == ".bmp") {
    return "BMP";
  }
  if (extension == ".png") {
    return "PNG";
  }
  return "";
}

}  // namespace

std::optional<std::string> UnreadableReason(const std::string& input) {
  std::error_code error;
  if (fs::is_directory(input, error) || !std::ifstream(input, std::ios::binary)) {
    return "cannot be read";
  }
  if (PictureKind(input).empty()) {
    return "not a picture (.jpg, .jpeg, .bmp or .png)";
  }
  return std::nullopt;
}

std::string LoadReason(const std::string& input, const SourceLoadError& /*error*/) {
  return "not a " + PictureKind(input);
}

}  // namespace zektrel
