/*
 * Creates a new object for each command on every call and hands ownership to the caller, which
 * must keep them through parsing and Run, since the parsed options live in them.
 */
#include "cli/command.h"
#include "cli/convert_command.h"
#include "cli/export_command.h"
#include "cli/info_command.h"
#include "cli/presets_command.h"
#include "cli/text_command.h"

namespace zektrel {

std::vector<std::unique_ptr<ZktCommand>> ZktCommands() {
  std::vector<std::unique_ptr<ZktCommand>> commands;
  commands.push_back(std::make_unique<ConvertCommand>());
  commands.push_back(std::make_unique<InfoCommand>());
  commands.push_back(std::make_unique<ExportCommand>());
  commands.push_back(std::make_unique<TextCommand>());
  commands.push_back(std::make_unique<PresetsCommand>());
  return commands;
}

}  // namespace zektrel
