#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct jpeg_decompress_struct;

namespace zektrel {

class SourceFile;

// A JPEG's compressed bytes as its decoders read them: a part of an open file, read a piece at a
// time as a decoder asks, so that whatever the file holds beyond what the decoder needs is never
// read or held (what pictures use); or bytes in memory (tests, a fuzzer's input).
class JpegData {
 public:
  JpegData() = default;
  // Bytes in memory stand for their data wherever data is asked for.
  JpegData(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), size_(static_cast<std::int64_t>(bytes.size())) {}
  JpegData(const std::vector<std::uint8_t>& bytes)
      : JpegData(std::span<const std::uint8_t>(bytes)) {}
  // The whole file, which must outlive the data.
  explicit JpegData(const SourceFile& file);

  std::int64_t Size() const { return size_; }
  // `size` bytes from `from`, fewer where the data ends.
  JpegData Part(std::int64_t from, std::int64_t size) const;
  // The bytes of data in memory; empty for a file's.
  std::span<const std::uint8_t> Memory() const {
    return file_ == nullptr ? bytes_ : std::span<const std::uint8_t>();
  }
  // Copies up to `count` bytes from `from`, fewer where the data ends, into `out`, with how many
  // in `done`: the system's error number when the file cannot be read, 0 otherwise.
  int Read(std::uint8_t* out, std::size_t count, std::int64_t from,
           std::size_t& done) const noexcept;

 private:
  const SourceFile* file_ = nullptr;
  std::span<const std::uint8_t> bytes_;  // in memory
  std::int64_t offset_ = 0;              // in the file
  std::int64_t size_ = 0;
};

// The most of a JPEG's data a decoder reads: libjpeg looks for its next marker through any number
// of bytes, so a file whose data never comes to an end (cut short, then gigabytes of zeros) would
// be read to the end of the file. Before the frame's size is known, its segments may take
// kJpegHeaderReadBytes; then the coded data its pixels can need besides.
inline constexpr std::int64_t kJpegHeaderReadBytes = std::int64_t{64} << 20;
// More than the costliest coding of a sequential scan takes (about 20 bytes a pixel: three
// components' every coefficient at its longest code, every byte stuffed), more than several times
// what any encoder writes for all the scans of a progressive file.
inline constexpr std::int64_t kJpegReadBytesPerPixel = 32;
std::int64_t JpegReadLimit(std::int64_t width, std::int64_t height);

// Has libjpeg read `data` (after `header`, when given: a restart sub-stream's own) a piece at a
// time, no further than `limit` bytes of it: past its end or its limit the source says the file
// ended (libjpeg's warning) and gives an end-of-image marker, as libjpeg's own sources do. A read
// failure is libjpeg's JERR_FILE_READ error with the system's error number as its parameter.
void InstallJpegSource(jpeg_decompress_struct* cinfo, const JpegData& data, std::int64_t limit,
                       std::span<const std::uint8_t> header = {});
// The source installed by InstallJpegSource now reads no further than `limit` bytes of its data.
void LimitJpegSource(jpeg_decompress_struct* cinfo, std::int64_t limit);

}  // namespace zektrel
