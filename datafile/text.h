#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zektrel {

// A character that code page 932 cannot hold, or bytes that are not UTF-8; the message names
// them. `character` is the character itself (empty for bytes that are not UTF-8).
class TextEncodingError : public std::runtime_error {
 public:
  TextEncodingError(const std::string& message, std::string character)
      : std::runtime_error(message), character_(std::move(character)) {}
  const std::string& character() const { return character_; }

 private:
  std::string character_;
};

// UTF-8 to code page 932 (Shift-JIS as Windows writes it). Throws TextEncodingError.
std::string Utf8ToCp932(std::string_view utf8);
// What a text becomes with a substitute for the characters code page 932 cannot hold.
struct SubstitutedText {
  std::string cp932;
  std::vector<std::string> replaced;  // each character replaced (UTF-8), once, in order
};
// Utf8ToCp932 with every character code page 932 cannot hold written as `substitute` (UTF-8 of
// one character it holds, such as "?"). Throws TextEncodingError for bytes that are not UTF-8.
SubstitutedText Utf8ToCp932Substituting(std::string_view utf8, std::string_view substitute);
// Whether `text` is one character that code page 932 holds: what may stand for the others.
bool IsOneCp932Character(std::string_view utf8);
// Code page 932 to UTF-8; bytes that are no character become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// The appended text as it is saved: without leading and trailing bytes up to 32 (spaces, line
// breaks, control characters). Safe on code page 932, whose second bytes are all above 32.
std::string TrimAppendText(std::string_view text);
// The longest start of `text` within `maxBytes` bytes that does not end inside a two-byte code
// page 932 character, so a cut never leaves half a character behind.
std::string_view CutCp932(std::string_view text, std::size_t maxBytes);

// LF, CR and CR LF line breaks all become `lineBreak`.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak);
// Line breaks as the text editor writes them and the file keeps them.
inline std::string ToCrLf(std::string_view text) { return WithLineBreaks(text, "\r\n"); }

}  // namespace zektrel
