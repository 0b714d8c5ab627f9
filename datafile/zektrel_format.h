#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/image.h"

namespace zektrel {

// The two header bytes are missing or out of range.
class ZektrelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ZektrelContents {
  int rowBytes = 32;  // the header as read: bytes a row (four pixels each), 1 .. 32
  int rows = 88;      // rows, 1 .. 88
  LevelImage image;
  bool textPresent = false;
  std::string text;  // code page 932 bytes
};

// Two header bytes: the row length in bytes (four pixels a byte), then the row count.
inline constexpr std::size_t kZektrelHeaderBytes = 2;
inline constexpr int kZektrelRowBytes = LevelImage::kWidth / 4;
inline constexpr std::size_t kZektrelPixelBytes =
    static_cast<std::size_t>(kZektrelRowBytes) * LevelImage::kHeight;
// The handheld shows no more text than this.
inline constexpr std::size_t kZektrelMaxWrittenText = 1276;
// The reader looks at no more text than this.
inline constexpr std::size_t kZektrelMaxReadText = 4095;
// The most a reader ever needs of a file: the largest header, its rows and the text it looks at.
inline constexpr std::size_t kZektrelMaxUsedBytes =
    kZektrelHeaderBytes + kZektrelPixelBytes + kZektrelMaxReadText;

// What a ".zkt" file keeps of `text` (code page 932): the bytes before its first zero byte, cut
// to the last whole character within 1,276 bytes.
std::string_view KeptText(std::string_view text);

// The bytes of a ".zkt" file holding `image` and, when given, `text` (code page 932): the text
// ends before its first zero byte and is cut to the last whole character within 1,276 bytes.
std::string EncodeZektrel(const LevelImage& image, const std::optional<std::string>& text);

// The contents of a ".zkt" file from its first bytes (bytes past kZektrelMaxUsedBytes are never
// looked at). Throws ZektrelFormatError for a missing or unacceptable header only.
ZektrelContents ParseZektrel(std::string_view bytes);

}  // namespace zektrel
