#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/image.h"

namespace zektrel {

// The plain words for a file that is not a .zkt file, as `zkt` and the window both give them.
inline constexpr char kZektrelFormatReason[] = "not a .zkt file";

// The two header bytes are missing or out of range. what() names the file once it is known.
class ZektrelFormatError : public std::runtime_error {
 public:
  explicit ZektrelFormatError(const std::string& why) : std::runtime_error(why), why_(why) {}
  ZektrelFormatError(const std::string& path, const std::string& why)
      : std::runtime_error(path + ": " + why), why_(why) {}
  // The plain reason: "not a .zkt file: " and what is wrong.
  std::string reason() const { return std::string(kZektrelFormatReason) + ": " + why_; }
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

struct ZektrelContents {
  int rowBytes = 32;  // the header as read: bytes a row (four pixels each), 1 .. 32
  int rows = 88;      // rows, 1 .. 88
  LevelImage image;
  bool textPresent = false;
  std::string text;           // code page 932 bytes
  std::size_t fileBytes = 0;  // the bytes read, at most kZektrelMaxUsedBytes

  // The bytes a whole file holds before its text: the header and the rows it declares.
  std::size_t WholeBytes() const;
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

// What is wrong with a file whose header was accepted but that ends inside the rows it declares:
// "truncated: 100 of 2,818 bytes"; none for a whole file. Reading it gives white for the missing
// pixels; zkt refuses to show, export or rewrite it as if it were whole.
std::optional<std::string> ZektrelDamage(const ZektrelContents& contents);

// The bytes of a ".zkt" file holding `image` and, when given, `text` (code page 932): the text
// ends before its first zero byte and is cut to the last whole character within 1,276 bytes.
std::string EncodeZektrel(const LevelImage& image, const std::optional<std::string>& text);

// The contents of a ".zkt" file from its first bytes (bytes past kZektrelMaxUsedBytes are never
// looked at). Throws ZektrelFormatError for a missing or unacceptable header only.
ZektrelContents ParseZektrel(std::string_view bytes);

}  // namespace zektrel
