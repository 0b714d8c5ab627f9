#pragma once

#include <string>

namespace zektrel::test {

// An Exif block holding the Orientation tag `value` and nothing else, written by libexif; it
// starts with "Exif\0\0". Odd values are written big-endian, even ones little-endian.
std::string ExifBlock(int value);

// The file with the tag added and nothing else changed: an APP1 segment right after the JPEG's
// start, or an eXIf chunk right after the PNG's header chunk.
std::string TaggedJpeg(const std::string& jpeg, int value);
std::string TaggedPng(const std::string& png, int value);

// A JPEG segment: marker, length and payload.
std::string JpegSegment(unsigned char marker, const std::string& payload);

// The JPEG with `segments` inserted right after its first segment of marker `after` (0xD8: after
// the start of the image).
std::string WithSegmentsAfter(const std::string& jpeg, unsigned char after,
                              const std::string& segments);

}  // namespace zektrel::test
