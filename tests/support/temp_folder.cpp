/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with its
 * contents on destruction, and reads and writes whole files as raw bytes.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zektrel::test {
namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zektrel-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  root_ = pattern;
}

TempFolder::~TempFolder() {
  namespace fs = std::filesystem;
  // Tests take rights away from folders inside; they are given back so that all can go.
  std::error_code error;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
  for (fs::recursive_directory_iterator it(root_, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error)) {
      // Each folder gets its rights back before increment descends into it; otherwise a locked one
      // could not be listed or emptied.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(root_, error);
}

std::string TempFolder::Root() const { return Utf8(root_); }

std::string TempFolder::Path(const std::string& name) const {
  return Utf8(root_ / std::filesystem::path(std::u8string(name.begin(), name.end())));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream failed too, so this one check after the flush covers
  // all three.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace zektrel::test
