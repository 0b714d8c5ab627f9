// The text codec of the web build: the iconv conversions datafile/text.cpp asks for (UTF-8 to
// code page 932 and back, UTF-8 to UTF-32BE), which emscripten's C library lacks, over the table
// that web/native/cp932_table.cpp writes from glibc's iconv. With the same table and glibc's
// answers to the errors (EILSEQ for a sequence it cannot convert, EINVAL for one cut short at
// the end of the input, E2BIG for a full output), the text is the same bytes as zkt's.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "cp932_table.h"

namespace {

enum class Conversion { Utf8ToCp932, Cp932ToUtf8, Utf8ToUtf32 };

// One for each conversion: the handle is the address of its kind.
constexpr Conversion kConversions[] = {Conversion::Utf8ToCp932, Conversion::Cp932ToUtf8,
                                       Conversion::Utf8ToUtf32};

bool IsCp932(const char* name) { return std::strcmp(name, "CP932") == 0; }

// One character decoded: its code point and length, 0 for a sequence cut short, -1 for bytes
// that are none.
struct Decoded {
  std::uint32_t code = 0;
  int length = -1;
};

Decoded DecodeUtf8(const unsigned char* in, std::size_t left) {
  const unsigned char c = in[0];
  if (c < 0x80) return {c, 1};
  int length;
  std::uint32_t code;
  std::uint32_t least;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07, least = 0x10000;
  } else {
    return {};
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= left) return {0, 0};
    if ((in[i] & 0xC0) != 0x80) return {};
    code = (code << 6) | (in[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

int EncodeUtf8(std::uint32_t code, unsigned char* out) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | code >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | code >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | code >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return 4;
}

// The code page 932 character at the front of `in`.
Decoded DecodeCp932(const unsigned char* in, std::size_t left) {
  const auto find = [](std::uint32_t code) -> const Cp932Pair* {
    const auto* at =
        std::lower_bound(std::begin(kCp932Decoded), std::end(kCp932Decoded), code,
                         [](const Cp932Pair& p, std::uint32_t c) { return p.code < c; });
    return at != std::end(kCp932Decoded) && at->code == code ? at : nullptr;
  };
  if (const Cp932Pair* single = find(in[0])) return {single->unicode, 1};
  if (left < 2) return {0, 0};
  if (const Cp932Pair* pair = find(std::uint32_t{in[0]} << 8 | in[1])) return {pair->unicode, 2};
  return {};
}

// The code page 932 bytes of a code point; nothing when it has none.
const Cp932Pair* EncodeCp932(std::uint32_t unicode) {
  const auto* at =
      std::lower_bound(std::begin(kCp932Encoded), std::end(kCp932Encoded), unicode,
                       [](const Cp932Pair& p, std::uint32_t u) { return p.unicode < u; });
  return at != std::end(kCp932Encoded) && at->unicode == unicode ? at : nullptr;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
  const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
  if (fromUtf8 && IsCp932(to)) return (iconv_t)&kConversions[0];
  if (IsCp932(from) && std::strcmp(to, "UTF-8") == 0) return (iconv_t)&kConversions[1];
  if (fromUtf8 && std::strcmp(to, "UTF-32BE") == 0) return (iconv_t)&kConversions[2];
  errno = EINVAL;
  return (iconv_t)-1;
}

int iconv_close(iconv_t) { return 0; }

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
  if (in == nullptr || *in == nullptr) return 0;  // stateless: nothing to reset or flush
  const Conversion conversion = *reinterpret_cast<const Conversion*>(cd);
  while (*inLeft > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*in);
    const Decoded decoded = conversion == Conversion::Cp932ToUtf8 ? DecodeCp932(bytes, *inLeft)
                                                                  : DecodeUtf8(bytes, *inLeft);
    if (decoded.length <= 0) {
      errno = decoded.length == 0 ? EINVAL : EILSEQ;
      return static_cast<size_t>(-1);
    }
    unsigned char written[4];
    int count = 0;
    switch (conversion) {
      case Conversion::Utf8ToCp932: {
        const Cp932Pair* pair = EncodeCp932(decoded.code);
        if (pair == nullptr) {
          errno = EILSEQ;
          return static_cast<size_t>(-1);
        }
        if (pair->code > 0xFF) written[count++] = static_cast<unsigned char>(pair->code >> 8);
        written[count++] = static_cast<unsigned char>(pair->code);
        break;
      }
      case Conversion::Cp932ToUtf8:
        count = EncodeUtf8(decoded.code, written);
        break;
      case Conversion::Utf8ToUtf32:
        for (int shift = 24; shift >= 0; shift -= 8) {
          written[count++] = static_cast<unsigned char>(decoded.code >> shift);
        }
        break;
    }
    if (static_cast<size_t>(count) > *outLeft) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    std::memcpy(*out, written, static_cast<size_t>(count));
    *out += count;
    *outLeft -= static_cast<size_t>(count);
    *in += decoded.length;
    *inLeft -= static_cast<size_t>(decoded.length);
  }
  return 0;
}

}  // extern "C"
