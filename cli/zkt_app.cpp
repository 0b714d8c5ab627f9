#include "cli/zkt_app.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

#include "cli/adjustment_options.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/export_command.h"
#include "cli/info_command.h"
#include "cli/interrupts.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/standard_output.h"
#include "cli/text_command.h"
#include "cli/usage_error.h"
#include "engine/framing_choices.h"
#include "engine/image.h"
#include "engine/setting_tables.h"
#include "source/machine.h"
#include "source/source_formats.h"

namespace zektrel {

namespace {

// The rows' names, as an option's type: "a|b|c".
template <class Rows>
std::string Names(const Rows& rows) {
  std::string names;
  for (const auto& row : rows) names += (names.empty() ? "" : "|") + std::string(row.label.name);
  return names;
}

// The row of that name in any letter case, or none.
template <class Row, std::size_t N>
const Row* RowNamed(const Row (&rows)[N], const std::string& value) {
  const std::string lower = CLI::detail::to_lower(value);
  const Row* found = std::ranges::find(rows, lower, [](const Row& row) { return row.label.name; });
  return found == std::end(rows) ? nullptr : found;
}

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
        return NoneOf(value, listed);
      },
      "");
}

// The option of one kind of choice, its names and default from its table.
template <class Table>
void AddChoice(CLI::App& command, const Table& table, ConversionSettings& settings) {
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
      ->type_name(Names(table.rows))
      ->default_str(std::string(table.RowOf(settings.*table.field).label.name));
}

// Every choice with its one-line summary, after the options in `zkt convert --help`.
std::string ChoicesHelp() {
  std::string help;
  ForEachSettingTable([&](const auto& table) {
    help += "\n" + std::string(table.help) + " (" + std::string(table.option) + "):\n";
    for (const auto& row : table.rows) {
      std::string name(row.label.name);
      name.resize(std::max<std::size_t>(name.size(), 16), ' ');
      help += "  " + name + " " + std::string(row.label.summary) + "\n";
    }
  });
  return help;
}

// Decimal digits alone, at least one: no sign, base prefix or exponent.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Every number on the command line is decimal: "050" is 50, and "0x10" is a mistake rather
// than 16. Leading zeros go before CLI11 reads the number, which would take them for octal.
CLI::Validator Decimal() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (!AllDigits(value)) return NotDecimal(value);
        value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        return "";
      },
      "");
}

constexpr int kMaxScale = 32;

// A whole number written in decimal digits alone, lo to hi.
std::optional<int> DecimalIn(const std::string& text, int lo, int hi) {
  if (text.size() > 9 || !AllDigits(text)) return std::nullopt;
  const int value = std::stoi(text);
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

// One of the rows by name.
template <std::size_t N>
std::function<void(const std::string&)> TurnOption(const TurnRow (&rows)[N], Turn& turn,
                                                   const std::string& flag) {
  return [&rows, &turn, flag](const std::string& value) {
    const TurnRow* row = RowNamed(rows, value);
    if (!row) throw CLI::ValidationError(flag, NoneOf(value, Names(rows)));
    turn = row->value;
  };
}

void AddFraming(CLI::App* convert, ConvertOptions& o) {
  convert->add_flag(
      "--no-auto-orient", [&o](std::int64_t) { o.autoOrient = false; },
      "Keep the stored pixels: do not turn a photo upright by its EXIF orientation");
  convert
      ->add_option_function<std::string>(
          "--rotate", TurnOption(kRotations, o.rotate, "--rotate"),
          "Turn clockwise by 90, 180 or 270 degrees (after the EXIF orientation)")
      ->type_name(Names(kRotations));
  convert
      ->add_option_function<std::string>(
          "--flip", TurnOption(kFlips, o.flip, "--flip"),
          "Mirror left to right (h) or top to bottom (v), after the turn")
      ->type_name(Names(kFlips));
  CLI::Option* crop = convert->add_option_function<std::string>(
      "--crop",
      [&o](const std::string& value) {
        const std::size_t a = value.find(',');
        const std::size_t b = a == std::string::npos ? a : value.find(',', a + 1);
        std::optional<int> x, y, w;
        if (b != std::string::npos) {
          x = DecimalIn(value.substr(0, a), 0, std::numeric_limits<int>::max() / 16);
          y = DecimalIn(value.substr(a + 1, b - a - 1), 0, std::numeric_limits<int>::max() / 16);
          w = DecimalIn(value.substr(b + 1), 128, std::numeric_limits<int>::max() / 16);
        }
        if (!x || !y || !w) {
          throw CLI::ValidationError("--crop", NotACrop(value));
        }
        o.framing.crop = Crop{*x, *y, *w};
      },
      "Convert the 16:11 window W pixels wide (at least 128) with its top-left corner at X,Y "
      "(after turning); it is trunc(88 W / 128) + 1 rows high, 88 at 128");
  crop->type_name("X,Y,W");
  CLI::Option* fit =
      convert->add_flag(std::string(kFitLabel.option), o.framing.fit, std::string(kFitLabel.help));
  crop->excludes(fit);
  convert
      ->add_option_function<std::string>(
          std::string(kPadLabel.option),
          [&o](const std::string& value) {
            if (const PadRow* row = RowNamed(kPads, value)) {
              o.framing.pad = row->value;
              return;
            }
            const std::optional<int> gray = DecimalIn(value, 0, 255);
            if (!gray) {
              throw CLI::ValidationError("--pad", NoneOf(value, Names(kPads) + kOrAGray));
            }
            o.framing.pad = static_cast<std::uint8_t>(*gray);
          },
          std::string(kPadLabel.help))
      ->type_name(Names(kPads) + "|" + std::string(kPadByNumber.name))
      ->needs(fit);
  convert
      ->add_flag(
          std::string(kNoEnlargeLabel.option), [&o](std::int64_t) { o.framing.enlarge = false; },
          std::string(kNoEnlargeLabel.help))
      ->needs(fit);
}

void AddConvert(CLI::App& app, ConvertOptions& o) {
  CLI::App* convert = app.add_subcommand(
      "convert", "Convert pictures (" + SourceExtensionList("", ", ", ", ") + ") to .zkt files");
  convert->add_option("INPUT", o.inputs, "Pictures to convert")->required()->type_name("PICTURE");
  convert
      ->add_option("-o,--output", o.output,
                   "The folder for the outputs (an existing one, a path ending in \"/\", or any "
                   "new path not ending in .zkt, created), or the output file of the one input "
                   "(an existing file or device, or a new path ending in .zkt). Default: beside "
                   "each input")
      ->type_name("PATH");
  ForEachSettingTable([&](const auto& table) { AddChoice(*convert, table, o.settings); });
  convert->footer(ChoicesHelp());
  convert->add_option("-b,--brightness", o.settings.brightness, "Brightness in percent, 0 to 200")
      ->transform(Decimal())
      ->check(CLI::Range(0, 200).description(""))
      ->type_name("N")
      ->capture_default_str();
  AddAdjustments(*convert, o.settings);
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
  o.jobs = UsableProcessors();
  convert
      ->add_option("-j,--jobs", o.jobs,
                   "Files converted at once (default: the number of processors zkt may use)")
      ->transform(Decimal())
      ->check(CLI::Range(1, 1024).description(""))
      ->type_name("N");
  convert
      ->add_option("--max-memory", o.maxMemory,
                   "Memory the files converted at once may need together, such as 2G or 512M "
                   "(default: half the memory available); a file waits until it fits")
      ->transform(CLI::AsSizeValue(false).description(""))
      ->check(CLI::PositiveNumber.description(""))
      ->type_name("SIZE");
  convert->add_flag("-q,--quiet", o.quiet, "No progress line and no warnings");
  AddFraming(convert, o);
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
  CLI::Option* scale =
      exportImage->add_option("--scale", o.scale, "Each pixel becomes N x N pixels, 1 to 32")
          ->transform(Decimal())
          ->check(CLI::Range(1, kMaxScale).description(""))
          ->type_name("N")
          ->capture_default_str();
  exportImage
      ->add_option("--size", o.size,
                   "Make the PNG N pixels wide and as high as keeps the shape, 1 to 4096 (the "
                   "desktop's thumbnails)")
      ->transform(Decimal())
      ->check(CLI::Range(1, LevelImage::kWidth * kMaxScale).description(""))
      ->type_name("N")
      ->excludes(scale);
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
  const auto chosen = app.get_subcommands();
  Report(std::cerr, {SeeHelp(OneLine(reason), chosen.empty() ? "" : chosen.front()->get_name())});
  return 2;
}

// A write on standard output that failed (a full disk, a closed pipe) fails the run.
int FlushStandardOutput(StandardOutput& out, int status) {
  const int error = out.Flush();
  if (error == 0) return status;
  Report(std::cerr, {kStandardOutputUnwritable, std::generic_category().message(error)});
  return std::max(status, 1);
}

}  // namespace

void DefineZkt(CLI::App& app, ZktOptions& options) {
  app.name("zkt");
  app.description(
      "Turns pictures into 128 x 88 four-level gray images (.zkt files) for the P/ECE.");
  app.set_version_flag("--version", "zkt " ZEKTREL_VERSION);
  app.require_subcommand(0, 1);
  AddConvert(app, options.convert);
  AddInfo(app, options.info);
  AddExport(app, options.exportImage);
  AddText(app, options.text);
}

int RunZkt(int argc, char** argv) {
  StandardOutput out;
  CLI::App app;
  ZktOptions options;
  DefineZkt(app, options);
  const ConvertOptions& convert = options.convert;
  const InfoOptions& info = options.info;
  const ExportOptions& exportImage = options.exportImage;
  const TextOptions& text = options.text;

  try {
    std::vector<std::string> args = WithBareValues(argc, argv);
    std::reverse(args.begin(), args.end());
    args.pop_back();  // the program's name
    app.parse(args);
  } catch (const CLI::Success& done) {
    return FlushStandardOutput(out, app.exit(done));  // --help and --version
  } catch (const CLI::ParseError& error) {
    return ReportUsage(app, error.what());
  }

  if (app.get_subcommands().empty()) {
    return ReportUsage(app, kCommandNeeded);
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
