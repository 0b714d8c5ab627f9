#include "datafile/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace zektrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsCp932LeadByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsCp932TrailByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::system_error(errno, std::generic_category(),
                              std::string("no conversion from ") + from + " to " + to);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(cd_); }

  iconv_t Handle() const { return cd_; }

  // Converts from the front of `in` into `out` until the input ends or a sequence cannot be
  // converted; `in` keeps what is left. Returns 0 or the errno iconv stopped with.
  int Convert(std::string_view& in, std::string& out) {
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    int error = 0;
    while (inLeft > 0) {
      char chunk[256];
      char* outPtr = chunk;
      std::size_t outLeft = sizeof chunk;
      const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno != E2BIG) {
        error = errno;
        break;
      }
    }
    in.remove_prefix(in.size() - inLeft);
    return error;
  }

 private:
  iconv_t cd_;
};

// Why `rest`, which starts at byte `offset` of the text, cannot be converted: its first
// character, named by code point and shown, has no code page 932 form, or it starts with a byte
// that begins no UTF-8 character.
TextEncodingError Unencodable(std::string_view rest, std::size_t offset) {
  Converter toUtf32("UTF-32BE", "UTF-8");
  char* inPtr = const_cast<char*>(rest.data());
  std::size_t inLeft = rest.size();
  unsigned char codePoint[4];
  char* outPtr = reinterpret_cast<char*>(codePoint);
  std::size_t outLeft = sizeof codePoint;
  iconv(toUtf32.Handle(), &inPtr, &inLeft, &outPtr, &outLeft);
  char text[96];
  if (outLeft != 0) {
    std::snprintf(text, sizeof text, "0x%02X at byte %zu is not UTF-8",
                  static_cast<unsigned char>(rest.front()), offset);
    return TextEncodingError(text, "");
  }
  const unsigned value = (unsigned{codePoint[0]} << 24) | (unsigned{codePoint[1]} << 16) |
                         (unsigned{codePoint[2]} << 8) | codePoint[3];
  std::snprintf(text, sizeof text, "the character U+%04X \"", value);
  const std::string character(rest.substr(0, rest.size() - inLeft));
  return TextEncodingError(
      text + character + "\" at byte " + std::to_string(offset) + " cannot be written in Shift-JIS",
      character);
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  std::string cp932;
  std::string_view rest = utf8;
  if (converter.Convert(rest, cp932) != 0) {
    throw Unencodable(rest, utf8.size() - rest.size());
  }
  return cp932;
}

SubstitutedText Utf8ToCp932Substituting(std::string_view utf8, std::string_view substitute) {
  const std::string written = Utf8ToCp932(substitute);
  Converter converter("CP932", "UTF-8");
  SubstitutedText result;
  std::string_view rest = utf8;
  while (converter.Convert(rest, result.cp932) != 0) {
    const TextEncodingError error = Unencodable(rest, utf8.size() - rest.size());
    const std::string& character = error.character();
    if (character.empty()) throw error;  // not UTF-8: no character to stand in for
    result.cp932 += written;
    if (std::find(result.replaced.begin(), result.replaced.end(), character) ==
        result.replaced.end()) {
      result.replaced.push_back(character);
    }
    rest.remove_prefix(character.size());
  }
  return result;
}

bool IsOneCp932Character(std::string_view utf8) {
  try {
    const std::string cp932 = Utf8ToCp932(utf8);
    return !cp932.empty() && cp932.size() == (IsCp932LeadByte(cp932[0]) ? 2u : 1u);
  } catch (const TextEncodingError&) {
    return false;
  }
}

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter converter("UTF-8", "CP932");
  std::string utf8;
  while (!cp932.empty()) {
    if (converter.Convert(cp932, utf8) == 0) break;
    // One replacement for each undefined character: a lead byte and a byte that may follow it
    // make one two-byte character, defined or not.
    utf8.append(kReplacement);
    const bool pair = cp932.size() >= 2 && IsCp932LeadByte(cp932[0]) && IsCp932TrailByte(cp932[1]);
    cp932.remove_prefix(pair ? 2 : 1);
  }
  return utf8;
}

std::string_view CutCp932(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Only a walk from the start tells lead from trail bytes, since trail bytes overlap both
  // single characters and lead bytes.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = IsCp932LeadByte(text[end]) ? 2 : 1;
    if (end + length > maxBytes) break;
    end += length;
  }
  return text.substr(0, end);
}

std::string TrimAppendText(std::string_view text) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result.append(lineBreak);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

}  // namespace zektrel
