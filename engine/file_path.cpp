/*
 * Splits paths by searching backwards for separators; the parts are views into the caller's
 * characters and last no longer than those, while ReplaceExtension returns its own string.
 */
#include "engine/file_path.h"

#include <algorithm>

namespace zektrel {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view PathFolder(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view PathFileName(std::string_view path) {
  return path.substr(PathFolder(path).size());
}

std::string_view PathExtension(std::string_view path) {
  const std::string_view name = PathFileName(path);
  // Only the name is searched, so the dot in "a.b/c" starts no extension.
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasExtension(std::string_view path, std::string_view extension) {
  const std::string_view own = PathExtension(path);
  // Passing both ends compares lengths too: ".jp" does not match ".jpg".
  return std::equal(own.begin(), own.end(), extension.begin(), extension.end(),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  // For "a/b.png", 7 - 4 = 3 characters stay: "a/b".
  std::string result(path.substr(0, path.size() - PathExtension(path).size()));
  result += extension;
  return result;
}

}  // namespace zektrel
