#pragma once

#include <string>
#include <string_view>

namespace zektrel {

// One kind of failure or warning in both front ends' words: zkt's, as it writes them ("{…}"
// stands for what varies from file to file, " | " between the ways one kind is written), beside
// the window's plain Japanese with what to do about it. The window's "{}" is the reason's detail
// (the system's or the library's own words); without a detail its " ({})" is left out.
struct FaultWords {
  std::string_view zkt;
  std::string_view window;
};

// The window's words for a reason of the kind `words`, with its detail.
std::string WindowWords(const FaultWords& words, std::string_view detail);

}  // namespace zektrel
