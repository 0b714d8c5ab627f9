#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace zektrel {

// CLI11's help with each option's description wrapped at word boundaries to `width` columns
// (the terminal's): long descriptions continue on lines of their own under the first.
class WrappedHelp : public CLI::Formatter {
 public:
  explicit WrappedHelp(std::size_t width) : width_(width) {}
  std::string make_option_desc(const CLI::Option* option) const override;

 private:
  std::size_t width_;
};

// The columns help is written for: $COLUMNS, else the terminal's on standard output, else 80.
std::size_t HelpWidth();

// `text` with its spaces turned into line breaks where a line would pass `width` characters
// (a word longer than that stands on a line of its own).
std::string WrapWords(const std::string& text, std::size_t width);

}  // namespace zektrel
