#include "cli/append_text.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "datafile/text.h"
#include "datafile/zektrel_format.h"

namespace zektrel {

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream named;
  if (file != "-") {
    // A folder opens as a stream on Linux and then reads as nothing.
    if (std::error_code error; std::filesystem::is_directory(file, error)) {
      throw AppendTextError("cannot be read");
    }
    named.open(file, std::ios::binary);
    if (!named) {
      throw AppendTextError("cannot be read");
    }
  }
  std::istream& in = file == "-" ? std::cin : named;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw AppendTextError("cannot be read");
  }
  return bytes;
}

}  // namespace

std::optional<std::string> ReadAppendText(const std::string& file) {
  std::string utf8 = ReadAll(file);
  // Windows editors start UTF-8 files with a byte order mark; it is no part of the text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (utf8.starts_with(kByteOrderMark)) {
    utf8.erase(0, kByteOrderMark.size());
  }
  std::string text;
  try {
    text = TrimAppendText(Utf8ToCp932(ToCrLf(utf8)));
  } catch (const TextEncodingError& error) {
    throw AppendTextError(error.what());
  }
  if (text.empty()) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> CutWarning(const std::string& text) {
  const std::size_t kept = KeptText(text).size();
  if (kept == text.size()) {
    return std::nullopt;
  }
  const std::string dropped = std::to_string(text.size() - kept) + " bytes are dropped";
  if (const std::size_t zero = text.find('\0'); zero <= kZektrelMaxWrittenText) {
    return "the text holds a zero byte after " + std::to_string(zero) +
           " bytes; a .zkt file's text ends there, so " + dropped;
  }
  return "the text is " + std::to_string(text.size()) +
         " bytes in code page 932; the file keeps the whole characters of its first " +
         std::to_string(kZektrelMaxWrittenText) + ", so " + dropped;
}

}  // namespace zektrel
