#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zektrel {

// How much of a text a saved file keeps, in code page 932 bytes after trimming.
struct TextSize {
  std::size_t bytes = 0;
  std::size_t kept = 0;  // the rest is cut on Save
};

// The size of a text as held (code page 932).
TextSize MeasureText(std::string_view cp932);

// The editor's line under the text typed so far (UTF-8): the bytes used and left, or how many
// Save would cut.
std::string TextSizeCaption(std::string_view utf8);

// The question Save asks before it cuts a text.
std::string TextCutQuestion(const TextSize& size);

}  // namespace zektrel
