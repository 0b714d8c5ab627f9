#include "tests/source/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zektrel::test {

std::string TempPath(const std::string& name) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // The process is in the name too: two builds' test runs share the system's temporary folder.
  std::string folder =
      std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid());
  for (char& c : folder) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "zektrel" / folder;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

SourcePicture LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const std::string path = TempPath(name);
  WriteFile(path, bytes);
  return LoadSource(path);
}

std::vector<std::uint8_t> PackedPixels(const RgbView& view) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < view.Height(); ++y) {
    pixels.insert(pixels.end(), view.Row(y), view.Row(y) + view.Width() * 3);
  }
  return pixels;
}

}  // namespace zektrel::test
