/*
 * Words a picture's failure for the user: one function judges the name before any loading, the
 * other turns a load error's cause into a short phrase, without the error's own text.
 */
#include "source/load_reason.h"

namespace zektrel {

namespace {

std::string KindName(SourceKind kind) {
  switch (kind) {
    case SourceKind::Jpeg:
      return "JPEG";
    case SourceKind::Bmp:
      return "BMP";
    case SourceKind::Png:
      return "PNG";
    case SourceKind::None:
      break;
  }
  return "picture";
}

}  // namespace

std::optional<std::string> NameReason(const std::string& input) {
  if (SourceKindOf(input) == SourceKind::None) {
    return "not a picture (.jpg, .jpeg, .bmp or .png)";
  }
  return std::nullopt;
}

std::string LoadReason(const std::string& input, const SourceLoadError& error) {
  switch (error.cause()) {
    case SourceLoadError::Cause::Unreadable:
      return "cannot be read";
    case SourceLoadError::Cause::Damaged:
      return kDamagedPictureReason;
    case SourceLoadError::Cause::TooLarge:
      return "too large";
    case SourceLoadError::Cause::Rejected:
      break;
  }
  // Only Rejected gets here: a refused .png gives "not a PNG", and a name of no known kind "not a
  // picture".
  return "not a " + KindName(SourceKindOf(input));
}

}  // namespace zektrel
