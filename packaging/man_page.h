#pragma once

#include <ostream>

#include "packaging/command_line_doc.h"

namespace zektrel {

// Writes the program's manual page (section 1) in man(7) roff: NAME, SYNOPSIS, DESCRIPTION, the
// options, one section per command, then the closing sections. Every option is one tagged
// paragraph whose tag names it as `--help` does ("-a, --anchor center|top-left").
void WriteManPage(std::ostream& out, const ProgramDoc& doc);

}  // namespace zektrel
