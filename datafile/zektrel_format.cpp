#include "datafile/zektrel_format.h"

#include <cstdint>
#include <string>

#include "datafile/text.h"
#include "engine/grouped_number.h"

namespace zektrel {
namespace {

constexpr int kPixelsPerByte = 4;

// Each 2-bit field holds 3 - level, leftmost pixel in the low bits, so 0 is white: a file of
// zero bytes is a white image.
char PackPixels(const std::uint8_t* channelValues) {
  unsigned packed = 0;
  for (int i = 0; i < kPixelsPerByte; ++i) {
    const unsigned level = channelValues[i] / 64u;
    packed |= (3u - level) << (2 * i);
  }
  return static_cast<char>(packed);
}

void UnpackPixels(std::uint8_t stored, LevelImage& image, int x, int y) {
  for (int i = 0; i < kPixelsPerByte; ++i) {
    const unsigned level = 3u - ((stored >> (2 * i)) & 3u);
    image.Set(x + i, y, static_cast<std::uint8_t>(85 * level));
  }
}

void AppendHeader(std::string& bytes) {
  bytes.push_back(static_cast<char>(kZektrelRowBytes));
  bytes.push_back(static_cast<char>(LevelImage::kHeight));
}

void AppendPixelRows(std::string& bytes, const LevelImage& image) {
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < LevelImage::kWidth; x += kPixelsPerByte) {
      bytes.push_back(PackPixels(row + x));
    }
  }
}

}  // namespace

std::size_t ZektrelContents::WholeBytes() const {
  return kZektrelHeaderBytes + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows);
}

std::optional<std::string> ZektrelDamage(const ZektrelContents& contents) {
  if (contents.fileBytes >= contents.WholeBytes()) return std::nullopt;
  return "truncated: " + Grouped(static_cast<std::int64_t>(contents.fileBytes)) + " of " +
         Grouped(static_cast<std::int64_t>(contents.WholeBytes())) + " bytes";
}

std::string_view KeptText(std::string_view text) {
  return CutCp932(text.substr(0, text.find('\0')), kZektrelMaxWrittenText);
}

std::string EncodeZektrel(const LevelImage& image, const std::optional<std::string>& text) {
  std::string bytes;
  bytes.reserve(kZektrelHeaderBytes + kZektrelPixelBytes + kZektrelMaxWrittenText);
  AppendHeader(bytes);
  AppendPixelRows(bytes, image);
  // No length field and no terminator: the text runs to the end of the file.
  if (text) bytes.append(KeptText(*text));
  return bytes;
}

ZektrelContents ParseZektrel(std::string_view bytes) {
  if (bytes.size() < kZektrelHeaderBytes) {
    throw ZektrelFormatError("shorter than the two header bytes");
  }
  const int rowBytes = static_cast<std::uint8_t>(bytes[0]);
  const int rows = static_cast<std::uint8_t>(bytes[1]);
  if (rowBytes < 1 || rowBytes > kZektrelRowBytes || rows < 1 || rows > LevelImage::kHeight) {
    throw ZektrelFormatError("a header of " + std::to_string(rowBytes) + " bytes × " +
                             std::to_string(rows) + " rows, outside 1 to 32 bytes × 1 to 88 rows");
  }
  bytes.remove_prefix(kZektrelHeaderBytes);

  // Pixels past the declared rows, or past the end of the file, stay white.
  ZektrelContents contents;
  contents.fileBytes = bytes.size() + kZektrelHeaderBytes;
  contents.rowBytes = rowBytes;
  contents.rows = rows;
  for (int y = 0; y < rows; ++y) {
    for (int k = 0; k < rowBytes && !bytes.empty(); ++k) {
      UnpackPixels(static_cast<std::uint8_t>(bytes.front()), contents.image, kPixelsPerByte * k, y);
      bytes.remove_prefix(1);
    }
  }

  // Any byte after the rows, even a zero, means a text is there.
  const std::string_view text = bytes.substr(0, kZektrelMaxReadText);
  contents.textPresent = !text.empty();
  contents.text = std::string(text.substr(0, text.find('\0')));
  return contents;
}

}  // namespace zektrel
