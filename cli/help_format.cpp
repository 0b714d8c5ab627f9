/*
 * Fits help text to the terminal: HelpWidth finds the columns, and WrapWords breaks text for them,
 * also for the option descriptions of WrappedHelp.
 */
#include "cli/help_format.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace zektrel {

std::string WrappedHelp::make_option_desc(const CLI::Option* option) const {
  // Comparing before subtracting keeps the unsigned difference from wrapping round; with a left
  // column of 30, a width of 80 leaves 50 and one of 45 gives the minimum, 20.
  const std::size_t room = width_ > column_width_ + 20 ? width_ - column_width_ : 20;
  return WrapWords(CLI::Formatter::make_option_desc(option), room);
}

std::size_t HelpWidth() {
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string WrapWords(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::size_t lineStart = 0;  // in `wrapped`
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, space - at);
    const std::size_t lineLength = wrapped.size() - lineStart;
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += '\n';
      lineStart = wrapped.size();
    } else if (lineLength > 0) {
      wrapped += ' ';
    }
    wrapped += word;
    // Only spaces separate words, so one may contain line breaks; the line is then measured from
    // after the last.
    if (const std::size_t newline = word.rfind('\n'); newline != std::string::npos) {
      lineStart = wrapped.size() - (word.size() - newline - 1);
    }
    at = space + 1;
  }
  return wrapped;
}

}  // namespace zektrel
