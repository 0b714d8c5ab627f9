#include "cli/zkt_app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <system_error>

#include "cli/adjustment_options.h"
#include "cli/command.h"
#include "cli/console.h"
#include "cli/help_format.h"
#include "cli/interrupts.h"
#include "cli/messages.h"
#include "cli/report.h"
#include "cli/standard_output.h"
#include "cli/usage_error.h"
#include "presets/preset.h"

namespace zektrel {

namespace {

// CLI11 explains some mistakes over several lines; zkt keeps its reason to one.
std::string OneLine(std::string reason) {
  // Line breaks become spaces first, so those at the end fall to the trimming that follows.
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  while (!reason.empty() && reason.back() == ' ') {
    reason.pop_back();
  }
  return reason;
}

// CLI11's reasons in zkt's words where they differ: a word that was not expected (a command
// mistyped, an option zkt does not have) and an option given twice.
std::string InZktWords(const CLI::App& app, const CLI::ParseError& error,
                       const std::vector<std::string>& commands) {
  const auto chosen = app.get_subcommands();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const std::vector<std::string> extras =
        chosen.empty() ? app.remaining() : chosen.front()->remaining();
    if (!extras.empty()) {
      const std::string& word = extras.front();
      if (chosen.empty() && !word.starts_with('-')) return NotACommand(word, commands);
      return word.starts_with('-') ? NoSuchOption(word) : NotExpected(word);
    }
  }
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      what.find(": At Most ") != std::string::npos) {
    return GivenTwice(what.substr(0, what.find(':')));
  }
  return what;
}

int ReportUsage(const CLI::App& app, const std::string& reason) {
  // The help of the innermost command chosen, such as "presets save".
  std::string command;
  for (const CLI::App* level = &app; !level->get_subcommands().empty();) {
    level = level->get_subcommands().front();
    command += (command.empty() ? "" : " ") + level->get_name();
  }
  Report(std::cerr, {SeeHelp(OneLine(reason), command)});
  return 2;
}

// A write on standard output that failed (a full disk, a closed pipe) fails the run.
int FlushStandardOutput(StandardOutput& out, int status) {
  const int error = out.Flush();
  if (error == 0) return status;
  Report(std::cerr, {kStandardOutputUnwritable, std::generic_category().message(error)});
  // Raises 0 to 1 and leaves a status that already tells of a failure as it is.
  return std::max(status, 1);
}

}  // namespace

std::vector<std::pair<CLI::App*, ZktCommand*>> DefineZkt(
    CLI::App& app, const std::vector<std::unique_ptr<ZktCommand>>& commands) {
  app.formatter(std::make_shared<WrappedHelp>(HelpWidth()));  // the commands inherit it
  app.name("zkt");
  app.description(
      "Turns pictures into 128 × 88 four-level gray images (.zkt files) for the P/ECE.");
  app.set_version_flag("--version", "zkt " ZEKTREL_VERSION);
  app.require_subcommand(0, 1);
  std::vector<std::pair<CLI::App*, ZktCommand*>> defined;
  for (const std::unique_ptr<ZktCommand>& command : commands) {
    defined.emplace_back(command->Define(app), command.get());
  }
  return defined;
}

int RunZkt(int argc, char** argv) {
  StandardOutput out;
  CLI::App app;
  const std::vector<std::unique_ptr<ZktCommand>> commands = ZktCommands();
  const std::vector<std::pair<CLI::App*, ZktCommand*>> defined = DefineZkt(app, commands);
  std::vector<std::string> names;
  for (const auto& command : defined) names.push_back(command.first->get_name());

  try {
    std::vector<std::string> args = WithBareValues(argc, argv);
    std::reverse(args.begin(), args.end());
    args.pop_back();  // the program's name
    app.parse(args);
  } catch (const CLI::Success& done) {
    return FlushStandardOutput(out, app.exit(done));  // --help and --version
  } catch (const CLI::ParseError& error) {
    return ReportUsage(app, InZktWords(app, error, names));
  } catch (const PresetError& error) {
    Report(std::cerr, {error.path(), error.reason()});  // --preset's file, damaged
    return FlushStandardOutput(out, 1);
  }

  const auto chosen =
      std::ranges::find_if(defined, [](const auto& command) { return command.first->parsed(); });
  if (chosen == defined.end()) return ReportUsage(app, CommandNeeded(names));
  RemoveTemporaryFilesOnInterrupt();
  Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  try {
    return FlushStandardOutput(out, chosen->second->Run(console));
  } catch (const UsageError& error) {
    return ReportUsage(app, error.what());
  }
}

}  // namespace zektrel
