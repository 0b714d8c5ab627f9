#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/settings.h"
#include "tests/support/temp_folder.h"

namespace zektrel::test {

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
