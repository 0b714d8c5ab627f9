#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "datafile/zektrel_file.h"

namespace zektrel {

// ReadZektrel for the commands that take .zkt files: a failure is one line on `err` naming the
// file and the plain reason, and nothing is returned. A truncated file is such a failure: no
// command shows, exports or rewrites it as if it were whole.
std::optional<ZektrelContents> ReadZktOrReport(const std::string& path, std::ostream& err);

// The appended text (code page 932) as UTF-8 with LF line breaks, ending in one when not empty.
// With `showControls`, control characters are shown as ^[ or ^?, so that a file's text
// cannot drive the terminal it is printed on.
std::string PrintableText(const std::string& cp932, bool showControls);

}  // namespace zektrel
