#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace zektrel {

// The text file cannot be read, or it holds a character code page 932 has no place for; the
// message is the plain reason.
class AppendTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AppendText {
  std::optional<std::string> text;     // nothing when no text is left after trimming
  std::optional<std::string> warning;  // what a .zkt file drops of it (a zero byte, its length)
};

// The UTF-8 text of `file` ("-": standard input) as the window would save it: CR LF line
// breaks, code page 932, trimmed. Only what a .zkt file can keep is read, however long the file.
AppendText ReadAppendText(const std::string& file);

// ReadAppendText with its failure, and its warning when `warn`, written as zkt's lines on `err`;
// none when the text could not be read.
std::optional<AppendText> ReadAppendTextOrReport(const std::string& file, std::ostream& err,
                                                 bool warn);

}  // namespace zektrel
