#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/settings.h"

namespace zektrel::test {

// A folder of its own for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of `name` inside the folder, as a string for the command line.
  std::string operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Photo-like pictures of any size (smooth gradients with grain, different for every `variant`),
// so that every setting changes the result.
void WriteJpeg(const std::string& path, int width, int height, int variant = 0,
               bool progressive = false);
// ".bmp" or ".png" by the extension, through Qt.
void WritePicture(const std::string& path, int width, int height, int variant = 0);

// The .zkt bytes the library itself makes of `picture`: loaded, converted with a fresh dither
// generator of state `seed` and written with `text` (code page 932).
std::string LibraryZkt(const std::string& picture, const ConversionSettings& settings,
                       std::uint32_t seed = 0, const std::optional<std::string>& text = {});

}  // namespace zektrel::test
