/*
 * Words why a picture is refused, by its name alone or from the loader's error, both resting on
 * one extension lookup.
 */
#include "cli/load_reason.h"

#include <filesystem>

namespace zektrel {

namespace {

// The kind the loader reads a file as, chosen by its extension alone; empty for no picture.
std::string PictureKind(const std::string& input) {
  // Only the last extension counts, so a.png.txt is no picture, and a file named just .png has no
  // extension at all.
  std::string extension = std::filesystem::path(input).extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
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

std::optional<std::string> NameReason(const std::string& input) {
  if (PictureKind(input).empty()) {
    return "not a picture (.jpg, .jpeg, .bmp or .png)";
  }
  return std::nullopt;
}

std::string LoadReason(const std::string& input, const SourceLoadError& error) {
  switch (error.cause()) {
    case SourceLoadError::Cause::Unreadable:
      return "cannot be read";
    case SourceLoadError::Cause::Damaged:
      return "damaged";
    case SourceLoadError::Cause::TooLarge:
      return "too large";
    case SourceLoadError::Cause::Rejected:
      break;
  }
  // Reached for Rejected: x.jpeg gives "not a JPEG". The name must have passed NameReason, or the
  // kind would be empty.
  return "not a " + PictureKind(input);
}

}  // namespace zektrel
