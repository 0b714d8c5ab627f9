#pragma once

#include <ostream>

#include "packaging/command_line_doc.h"

namespace zektrel {

// Shell completion for a program with subcommands: command names, each command's options, the
// named values of an option and file names by extension for file arguments.
void WriteBashCompletion(std::ostream& out, const ProgramDoc& doc);
void WriteZshCompletion(std::ostream& out, const ProgramDoc& doc);

}  // namespace zektrel
