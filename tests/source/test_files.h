#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"
#include "source/source_picture.h"

namespace zektrel::test {

// A path in a folder of this test's own (inside the process's TempFolder), so that parallel test
// runs never share a file.
std::string TempPath(const std::string& name);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// `bytes` written to TempPath(name), then loaded as a source picture.
SourcePicture LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);

// The view's pixels copied into packed BGR rows, for comparing pictures whole.
std::vector<std::uint8_t> PackedPixels(const RgbView& view);

}  // namespace zektrel::test
