#pragma once

#include <cstdint>
#include <string>

#include "tests/support/temp_folder.h"

namespace zektrel {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// An uncompressed 24-bit BMP whose every pixel is gray `value`.
void WriteGrayBmp(const std::string& path, int width, int height, std::uint8_t value);

// A baseline colour JPEG whose every pixel is gray `value`.
std::string GrayJpeg(int width, int height, std::uint8_t value);
// The JPEG without its quantization tables: its header reads, its decoding fails at the start.
std::string WithoutQuantTables(const std::string& jpeg);

}  // namespace zektrel
