#include "source/jpeg_end.h"

#include <algorithm>
#include <cstring>

namespace zektrel {
namespace {

constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;

// Markers without a length: start of image, the restarts, TEM.
bool StandsAlone(int code) {
  return code == 0xD8 || (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

}  // namespace

std::optional<std::int64_t> JpegEnd::Feed(std::span<const std::uint8_t> block) {
  const std::uint8_t* p = block.data();
  const std::uint8_t* const end = p + block.size();
  while (p != end && state_ != State::Done) {
    switch (state_) {
      case State::Start:
        // Not a JPEG: the decoder says so from the first bytes; the end is the file's.
        state_ = *p++ == 0xFF ? State::Soi : State::Done;
        break;
      case State::Soi:
        state_ = *p++ == 0xD8 ? State::Between : State::Done;
        break;
      case State::Between:
        // Anything but a marker here is skipped up to the next one, as the decoder skips it.
        state_ = *p++ == 0xFF ? State::Code : State::Between;
        break;
      case State::Code: {
        const int code = *p++;
        if (code == 0xFF) break;  // fill
        if (code == kEndOfImage) {
          at_ += p - block.data();
          state_ = State::Done;
          return at_;
        }
        if (code == 0x00 || StandsAlone(code)) {
          state_ = State::Between;
        } else {
          code_ = code;
          lengthBytes_ = 0;
          length_ = 0;
          state_ = State::Length;
        }
        break;
      }
      case State::Length:
        length_ = length_ << 8 | *p++;
        if (++lengthBytes_ == 2) {
          skip_ = std::max<std::int64_t>(0, length_ - 2);
          state_ = State::Skip;
        }
        break;
      case State::Skip: {
        const std::int64_t step = std::min<std::int64_t>(skip_, end - p);
        p += step;
        skip_ -= step;
        if (skip_ == 0) state_ = code_ == kStartOfScan ? State::Coded : State::Between;
        break;
      }
      case State::Coded: {
        // Coded data holds 0xFF only before a zero (a stuffed byte), a restart or a marker.
        const void* mark = std::memchr(p, 0xFF, static_cast<std::size_t>(end - p));
        if (mark == nullptr) {
          p = end;
        } else {
          p = static_cast<const std::uint8_t*>(mark) + 1;
          state_ = State::CodedMarker;
        }
        break;
      }
      case State::CodedMarker: {
        const int code = *p;
        if (code == 0xFF) {
          ++p;  // fill
        } else if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
          ++p;
          state_ = State::Coded;
        } else {
          state_ = State::Code;  // the marker after the scan, read as any other
        }
        break;
      }
      case State::Done:
        break;
    }
  }
  at_ += p - block.data();
  return std::nullopt;
}

}  // namespace zektrel
