#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zektrel {

// A character that code page 932 cannot hold; the message names it.
class TextEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// UTF-8 to code page 932 (Shift-JIS as Windows writes it). Throws TextEncodingError.
std::string Utf8ToCp932(std::string_view utf8);
// Code page 932 to UTF-8; bytes that are no character become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// The appended text as it is saved: without leading and trailing bytes up to 32 (spaces, line
// breaks, control characters). Safe on code page 932, whose second bytes are all above 32.
std::string TrimAppendText(std::string_view text);
// The longest start of `text` within `maxBytes` bytes that does not end inside a two-byte code
// page 932 character, so a cut never leaves half a character behind.
std::string_view CutCp932(std::string_view text, std::size_t maxBytes);

// LF, CR and CR LF line breaks all become CR LF, as the text editor writes them.
std::string ToCrLf(std::string_view text);

}  // namespace zektrel
