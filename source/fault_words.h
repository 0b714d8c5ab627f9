#pragma once

#include <string>
#include <string_view>

namespace zektrel {

// One kind of failure or warning in both front ends' words: zkt's, as it writes them ("{…}"
// stands for what varies from file to file), beside the window's plain Japanese with what to do
// about it. The window's "{}" is the reason's detail (the system's or the library's own words);
// without a detail its " ({})" is left out.
struct FaultWords {
  std::string_view zkt;
  std::string_view window;
};

// The window's words for a reason of the kind `words`, with its detail.
std::string WindowWords(const FaultWords& words, std::string_view detail);

// Whether `text` is what `words.zkt` describes: its fixed parts in order, anything where it has
// "{…}".
bool ZktWordsMatch(const FaultWords& words, std::string_view text);

}  // namespace zektrel
