#include "cli/zkt_app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <system_error>
#include <thread>

#include "batch/usage_error.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/export_command.h"
#include "cli/info_command.h"
#include "cli/interrupts.h"
#include "cli/options.h"
#include "cli/standard_output.h"
#include "cli/text_command.h"
#include "engine/setting_tables.h"

namespace zektrel {

namespace {

// A choice by its name (any letter case) or its number, which is its row's position; handed on
// as the name.
template <class Table>
CLI::Validator Choice(const Table& table) {
  std::string listed;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    listed += std::string(table.rows[i].label.name) + " (" + std::to_string(i) + ")" +
              (i + 1 < table.rows.size() ? ", " : "");
  }
  return CLI::Validator(
      [&table, listed](std::string& value) -> std::string {
        const std::string lower = CLI::detail::to_lower(value);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
          if (lower == table.rows[i].label.name || lower == std::to_string(i)) {
            value = table.rows[i].label.name;
            return "";
          }
        }
        return "\"" + value + "\" is none of " + listed;
      },
      "");
}

// The option of one kind of choice, its names and default from its table.
template <class Table>
void AddChoice(CLI::App& command, const Table& table, ConversionSettings& settings) {
  std::string names;
  for (const auto& row : table.rows)
    names += (names.empty() ? "" : "|") + std::string(row.label.name);
  command
      .add_option_function<std::string>(
          std::string(table.option),
          [&table, &settings](const std::string& name) {
            for (const auto& row : table.rows) {
              if (row.label.name == name) settings.*table.field = row.value;
            }
          },
          std::string(table.help))
      ->transform(Choice(table))
      ->type_name(names)
      ->default_str(std::string(table.RowOf(settings.*table.field).label.name));
}

// Every number on the command line is decimal: "050" is 50, and "0x10" is a mistake rather
// than 16. Leading zeros go before CLI11 reads the number, which would take them for octal.
CLI::Validator Decimal() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
          return "\"" + value + "\" is not a decimal number";
        }
        value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        return "";
      },
      "");
}

constexpr int kMaxScale = 32;

void AddConvert(CLI::App& app, ConvertOptions& o) {
  CLI::App* convert =
      app.add_subcommand("convert", "Convert pictures (.jpg, .jpeg, .bmp, .png) to .zkt files");
  convert->add_option("INPUT", o.inputs, "Pictures to convert")->required()->type_name("PICTURE");
  convert
      ->add_option("-o,--output", o.output,
                   "The folder for the outputs (an existing one, a path ending in \"/\", or any "
                   "new path not ending in .zkt, created), or the output file of the one input "
                   "(an existing file or device, or a new path ending in .zkt). Default: beside "
                   "each input")
      ->type_name("PATH");
  ForEachSettingTable([&](const auto& table) { AddChoice(*convert, table, o.settings); });
  convert->add_option("-b,--brightness", o.settings.brightness, "Brightness in percent, 0 to 200")
      ->transform(Decimal())
      ->check(CLI::Range(0, 200).description(""))
      ->type_name("N")
      ->capture_default_str();
  convert
      ->add_option("-t,--text", o.textFile,
                   "Append the UTF-8 text of FILE (\"-\" for standard input)")
      ->type_name("FILE");
  convert->add_option("--seed", o.seed, "First state of the dither generator of every input")
      ->transform(Decimal())
      ->type_name("N")
      ->capture_default_str();
  CLI::Option* preview =
      convert->add_flag("--preview", o.preview, "Also write NAME.png beside each output");
  convert->add_option("--scale", o.scale, "Scale of the preview, 1 to 32")
      ->transform(Decimal())
      ->check(CLI::Range(1, kMaxScale).description(""))
      ->type_name("N")
      ->capture_default_str()
      ->needs(preview);
  convert->add_flag("-f,--force", o.force, "Replace existing outputs");
  o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  convert
      ->add_option("-j,--jobs", o.jobs,
                   "Files converted at once (default: the number of processors)")
      ->transform(Decimal())
      ->check(CLI::Range(1, 1024).description(""))
      ->type_name("N");
  convert->add_flag("-q,--quiet", o.quiet, "No progress line and no warnings");
}

void AddInfo(CLI::App& app, InfoOptions& o) {
  CLI::App* info =
      app.add_subcommand("info", "Show the header and the appended text of .zkt files");
  info->add_option("FILE", o.files, ".zkt files")->required()->type_name("FILE.zkt");
}

void AddExport(CLI::App& app, ExportOptions& o) {
  CLI::App* exportImage =
      app.add_subcommand("export", "Write the image of a .zkt file as an 8-bit gray PNG");
  exportImage->add_option("FILE", o.file, ".zkt file")->required()->type_name("FILE.zkt");
  exportImage
      ->add_option("-o,--output", o.output, "The PNG file (default: FILE with the extension .png)")
      ->type_name("OUT.png");
  exportImage->add_option("--scale", o.scale, "Each pixel becomes N x N pixels, 1 to 32")
      ->transform(Decimal())
      ->check(CLI::Range(1, kMaxScale).description(""))
      ->type_name("N")
      ->capture_default_str();
  exportImage->add_flag("-f,--force", o.force, "Replace an existing PNG file");
}

void AddText(CLI::App& app, TextOptions& o) {
  CLI::App* text = app.add_subcommand(
      "text", "Print the appended text of a .zkt file as UTF-8, or replace or remove it");
  text->add_option("FILE", o.file, ".zkt file")->required()->type_name("FILE.zkt");
  CLI::Option* set =
      text->add_option("--set", o.setFrom,
                       "Replace the text with the UTF-8 text of FILE (\"-\" for standard input)")
          ->type_name("FILE");
  text->add_flag("--clear", o.clear, "Remove the text")->excludes(set);
}

// CLI11 explains some mistakes over several lines; zkt keeps its reason to one.
std::string OneLine(std::string reason) {
  std::replace(reason.begin(), reason.end(), '\n', ' ');
  while (!reason.empty() && reason.back() == ' ') {
    reason.pop_back();
  }
  return reason;
}

int ReportUsage(const CLI::App& app, const std::string& reason) {
  std::string help = "zkt --help";
  if (const auto chosen = app.get_subcommands(); !chosen.empty()) {
    help = "zkt " + chosen.front()->get_name() + " --help";
  }
  std::cerr << "zkt: " << OneLine(reason) << " (see '" << help << "')\n";
  return 2;
}

// A write on standard output that failed (a full disk, a closed pipe) fails the run.
int FlushStandardOutput(StandardOutput& out, int status) {
  const int error = out.Flush();
  if (error == 0) return status;
  std::cerr << "zkt: cannot write to standard output: " << std::generic_category().message(error)
            << '\n';
  return std::max(status, 1);
}

}  // namespace

int RunZkt(int argc, char** argv) {
  StandardOutput out;
  CLI::App app("Turns pictures into 128 x 88 four-level gray images (.zkt files) for the P/ECE.",
               "zkt");
  app.set_version_flag("--version", "zkt " ZEKTREL_VERSION);
  app.require_subcommand(0, 1);
  ConvertOptions convert;
  InfoOptions info;
  ExportOptions exportImage;
  TextOptions text;
  AddConvert(app, convert);
  AddInfo(app, info);
  AddExport(app, exportImage);
  AddText(app, text);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return FlushStandardOutput(out, app.exit(done));  // --help and --version
  } catch (const CLI::ParseError& error) {
    return ReportUsage(app, error.what());
  }

  if (app.get_subcommands().empty()) {
    return ReportUsage(app, "a command is needed: convert, info, export or text");
  }
  RemoveTemporaryFilesOnInterrupt();
  Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  try {
    if (app.got_subcommand("convert")) {
      return FlushStandardOutput(out, RunConvert(convert, console));
    }
    if (app.got_subcommand("info")) {
      return FlushStandardOutput(out, RunInfo(info, console));
    }
    if (app.got_subcommand("export")) {
      return FlushStandardOutput(out, RunExport(exportImage, console));
    }
    return FlushStandardOutput(out, RunText(text, console));
  } catch (const UsageError& error) {
    return ReportUsage(app, error.what());
  }
}

}  // namespace zektrel
