/*
 * Gives a test a private file path, writes bytes to it and loads them as a picture, and flattens
 * pixel rows for comparison.
 */
#include "tests/source/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace zektrel::test {

std::string TempPath(const std::string& name) {
  // The process's own folder, removed as it ends; in it a folder for each test.
  static const TempFolder folder;
  // This is null outside a running test, so callers must be inside one.
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  // A parameterized test's name holds slashes, as in Suite/Case.Name/0, which would otherwise nest
  // folders.
  for (char& c : test) {
    if (c == '/') c = '_';
  }
  std::filesystem::create_directories(folder.Path(test));
  return folder.Path(test + "/" + name);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

SourcePicture LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::string path = TempPath(name);
  WriteFile(path, bytes);
  return LoadSource(path);
}

std::vector<std::uint8_t> PackedPixels(const RgbView& view) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < view.Height(); ++y) {
    // Copies width times 3 bytes, so padding at a row's end stays out.
    pixels.insert(pixels.end(), view.Row(y), view.Row(y) + view.Width() * 3);
  }
  return pixels;
}

}  // namespace zektrel::test
