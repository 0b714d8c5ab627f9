#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zektrel {

// Where a JPEG's image ends (just after its end-of-image marker), found from its bytes in file
// order, a block at a time: the marker segments are stepped over by their lengths and the coded
// data searched for the next marker, as the decoder reads them. What follows the image (another
// file's bytes, the zeros of a sparse file) is never needed.
class JpegEnd {
 public:
  // The next `block` of the file; the image's length once its end is in it.
  std::optional<std::int64_t> Feed(std::span<const std::uint8_t> block);

 private:
  enum class State { Start, Soi, Between, Code, Length, Skip, Coded, CodedMarker, Done };
  State state_ = State::Start;
  std::int64_t at_ = 0;  // the file offset of the next byte
  int code_ = 0;         // the marker whose length is being read
  int lengthBytes_ = 0;  // of the length read so far
  std::int64_t length_ = 0;
  std::int64_t skip_ = 0;  // bytes of the segment left
};

}  // namespace zektrel
