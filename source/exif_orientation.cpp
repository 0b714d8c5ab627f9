#include "source/exif_orientation.h"

#include <libexif/exif-data.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace zektrel {
namespace {

// Orientation tag value - 1: which way row 0 and column 0 of the stored picture face.
constexpr Turn kUpright[8] = {
    kUnturned,             // 1: top, left
    kMirrorLeftRight,      // 2: top, right
    kTurnHalf,             // 3: bottom, right
    kMirrorTopBottom,      // 4: bottom, left
    {true, false, false},  // 5: left, top
    kTurnRight,            // 6: right, top
    {true, true, true},    // 7: right, bottom
    kTurnLeft,             // 8: left, bottom
};

// `bytes` start with "Exif\0\0".
Turn OrientationOf(const std::uint8_t* bytes, std::size_t size) {
  ExifData* data = exif_data_new();
  if (data == nullptr) return kUnturned;
  // Only what the file holds: no entries made up where the standard wants them.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data, bytes,
                      static_cast<unsigned int>(std::min<std::size_t>(size, UINT_MAX)));
  int value = 0;
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
      entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 &&
      entry->size >= 2) {
    value = exif_get_short(entry->data, exif_data_get_byte_order(data));
  }
  exif_data_unref(data);
  return value >= 1 && value <= 8 ? kUpright[value - 1] : kUnturned;
}

bool ReadAt(int descriptor, std::int64_t offset, std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = pread(descriptor, bytes, count, offset);
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Whether the chunk at `offset`, `length` bytes of data, ends in the CRC of its type and data.
bool HasItsCrc(int descriptor, std::int64_t offset, std::uint32_t length) {
  uLong crc = crc32(0, nullptr, 0);
  std::uint8_t block[4096];
  std::int64_t at = offset + 4;
  for (std::int64_t left = 4 + std::int64_t{length}; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof block));
    if (!ReadAt(descriptor, at, block, count)) return false;
    crc = crc32(crc, block, static_cast<uInt>(count));
    at += static_cast<std::int64_t>(count);
    left -= static_cast<std::int64_t>(count);
  }
  std::uint8_t stored[4];
  return ReadAt(descriptor, at, stored, 4) && BigEndian32(stored) == crc;
}

}  // namespace

Turn JpegOrientation(std::span<const std::uint8_t> app1) {
  return app1.empty() ? kUnturned : OrientationOf(app1.data(), app1.size());
}

Turn TiffExifOrientation(std::span<const std::uint8_t> block) {
  constexpr char kExifHeader[] = "Exif\0";  // with its terminating zero, the six bytes
  // libexif reads no further than 64 KB in any case.
  std::vector<std::uint8_t> exif(kExifHeader, kExifHeader + 6);
  exif.insert(exif.end(), block.begin(),
              block.begin() + std::min<std::size_t>(block.size(), 0x10000));
  return OrientationOf(exif.data(), exif.size());
}

Turn PngOrientation(int descriptor) {
  constexpr char kExifHeader[] = "Exif\0";  // with its terminating zero, the six bytes
  // Each chunk: its length, its type, its data and a check sum.
  std::int64_t offset = 8;
  std::uint8_t head[8];
  while (ReadAt(descriptor, offset, head, sizeof head)) {
    const std::uint32_t length = BigEndian32(head);
    if (length > 0x7fffffff) break;
    if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) break;
    if (std::memcmp(head + 4, "eXIf", 4) == 0) {
      // libexif reads no further than 64 KB into the data in any case.
      const std::size_t kept = std::min<std::uint32_t>(length, 0x10000);
      std::vector<std::uint8_t> exif(6 + kept);
      std::memcpy(exif.data(), kExifHeader, 6);
      if (!ReadAt(descriptor, offset + 8, exif.data() + 6, kept)) break;
      // A chunk that fails its check sum is no orientation (libpng warns of it).
      if (!HasItsCrc(descriptor, offset, length)) break;
      return OrientationOf(exif.data(), exif.size());
    }
    offset += 12 + std::int64_t{length};
  }
  return kUnturned;
}

}  // namespace zektrel
