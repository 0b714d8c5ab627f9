/*
 * Builds orientation tags and splices them into finished JPEG and PNG files held as byte strings.
 * ExifBlock has libexif write the tag; TaggedJpeg wraps it in a segment, TaggedPng in a
 * checksummed chunk, and both leave the file's other bytes as they were.
 */
#include "tests/source/exif_fixtures.h"

#include <libexif/exif-data.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

#include "source/png_header.h"

namespace zektrel::test {

std::string ExifBlock(int value) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, value % 2 ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL);
  // The order matters: libexif initializes an entry only once it belongs to a data object, and
  // exif_set_short needs the storage that initializing allocates.
  ExifEntry* entry = exif_entry_new();
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, exif_data_get_byte_order(data), static_cast<ExifShort>(value));
  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &bytes, &size);
  std::string block(reinterpret_cast<char*>(bytes), size);
  // The saved bytes belong to the caller, so they are copied into the string and freed. The
  // content holds its own reference to the entry, so both unrefs are needed.
  std::free(bytes);
  exif_entry_unref(entry);
  exif_data_unref(data);
  return block;
}

std::string TaggedJpeg(const std::string& jpeg, int value) {
  return WithSegmentsAfter(jpeg, 0xD8, JpegSegment(0xE1, ExifBlock(value)));
}

std::string JpegSegment(unsigned char marker, const std::string& payload) {
  // The length counts its own two bytes but not the marker: 100 bytes of payload give 102, stored
  // as 00 66. It is a 16-bit field, so the payload may hold at most 65,533 bytes.
  const std::size_t length = payload.size() + 2;
  std::string segment = "\xFF";
  segment += static_cast<char>(marker);
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  return segment + payload;
}

std::string WithSegmentsAfter(const std::string& jpeg, unsigned char after,
                              const std::string& segments) {
  std::size_t at = 2;  // after the start of the image
  while (after != 0xD8 && at + 4 <= jpeg.size()) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    const std::size_t length =
        static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
    // The stored length leaves out the two marker bytes, hence the 2. A 16-byte APP0 right after
    // the start moves the offset from 2 to 20. The wanted marker must come before the scan data,
    // where segments no longer follow one another.
    at += 2 + length;
    if (marker == after) break;
  }
  return jpeg.substr(0, at) + segments + jpeg.substr(at);
}

std::string TaggedPng(const std::string& png, int value) {
  const auto big32 = [](std::uint32_t number) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(number >> shift);
    return bytes;
  };
  const std::string tiff = ExifBlock(value).substr(6);  // the chunk holds no "Exif\0\0"
  const std::string body = "eXIf" + tiff;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  // A PNG chunk's length counts the data alone, while its checksum covers type and data together.
  const std::string chunk = big32(static_cast<std::uint32_t>(tiff.size())) + body +
                            big32(static_cast<std::uint32_t>(crc));
  return png.substr(0, kPngHeaderEnd) + chunk + png.substr(kPngHeaderEnd);
}

}  // namespace zektrel::test
