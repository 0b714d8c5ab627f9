#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zektrel {

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Root() const;
  // The path of `name` inside the folder, as a UTF-8 string; folders on the way are created.
  std::string Path(const std::string& name) const;

 private:
  std::filesystem::path root_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// An uncompressed 24-bit BMP whose every pixel is gray `value`.
void WriteGrayBmp(const std::string& path, int width, int height, std::uint8_t value);

// A baseline colour JPEG whose every pixel is gray `value`.
std::string GrayJpeg(int width, int height, std::uint8_t value);
// The JPEG without its quantization tables: its header reads, its decoding fails at the start.
std::string WithoutQuantTables(const std::string& jpeg);

}  // namespace zektrel
