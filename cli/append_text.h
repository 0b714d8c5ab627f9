#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zektrel {

// The text file cannot be read, or it holds a character code page 932 has no place for; the
// message is the plain reason.
class AppendTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AppendText {
  std::optional<std::string> text;       // nothing when no text is left after trimming
  std::optional<std::string> warning;    // what a .zkt file drops of it (a zero byte, its length)
  std::vector<std::string> substituted;  // the characters Shift-JIS cannot hold, written as another
};

// The UTF-8 text of `file` ("-": standard input) as the window would save it: CR LF line
// breaks, code page 932, trimmed. Only what a .zkt file can keep is read, however long the file.
// With `substitute`, each character code page 932 cannot hold is written as that one instead of
// failing the text.
AppendText ReadAppendText(const std::string& file,
                          const std::optional<std::string>& substitute = std::nullopt);

// ReadAppendText with its failure, and its warning when `warn`, written as zkt's lines on `err`;
// none when the text could not be read.
std::optional<AppendText> ReadAppendTextOrReport(
    const std::string& file, std::ostream& err, bool warn,
    const std::optional<std::string>& substitute = std::nullopt);

}  // namespace zektrel
