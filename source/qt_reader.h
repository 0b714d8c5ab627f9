#pragma once

#include <QImage>
#include <cstddef>
#include <string>

#include "source/pixel_memory.h"

namespace zektrel {

// The whole file, read through Qt's file access like the pictures below. Throws SourceLoadError.
struct FileBytes {
  LargeBuffer data;
  std::size_t size = 0;
};
FileBytes ReadFileBytes(const std::string& path);

// Read through Qt with the format forced (the content is never sniffed) and returned as
// Format_BGR888. Both throw SourceLoadError.
// BMP: a fourth byte (alpha or padding) of 32-bit pixels is dropped.
QImage ReadBmp(const std::string& path);
// PNG: transparent pixels are laid over white.
QImage ReadPng(const std::string& path);

}  // namespace zektrel
