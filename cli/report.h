#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace zektrel {

// Every error and warning line zkt writes: "zkt: " and the parts joined by ": ", such as
// {file, reason} or {file, kWarning, warning}, with control characters shown in caret notation so
// that a file's name cannot drive the terminal.
void Report(std::ostream& err, std::initializer_list<std::string_view> parts);

// `text` with its control characters (C0 and DEL) as cat -v shows them: ESC is ^[, DEL is ^?.
// Those in `kept` stay as they are.
std::string CaretNotation(std::string_view text, std::string_view kept = {});

}  // namespace zektrel
