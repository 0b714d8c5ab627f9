#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace zektrel {

// The text file cannot be read, or it holds a character code page 932 has no place for; the
// message is the plain reason.
class AppendTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The UTF-8 text of `file` ("-": standard input) as the window would save it: CR LF line
// breaks, code page 932, trimmed. Nothing when no text is left after trimming.
std::optional<std::string> ReadAppendText(const std::string& file);

// A warning saying how many bytes of `text` (code page 932) a .zkt file drops (after a zero byte,
// or past its length); nothing when it keeps them all.
std::optional<std::string> CutWarning(const std::string& text);

}  // namespace zektrel
