/*
 * Turns the command line of a conversion into a ConvertOptions with CLI11. DefineConvert declares
 * the subcommand, calling AddLook for what a preset can hold and AddPictureFraming for what
 * depends on the picture. Members are written and callbacks run only when CLI11 parses, in the
 * order the options were defined, so the order of the calls here decides which value wins and what
 * a check sees. The options object and the tables are held by reference and must outlive the
 * parse.
 */
#include "cli/convert_command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "cli/adjustment_options.h"
#include "cli/help_format.h"
#include "cli/messages.h"
#include "cli/option_values.h"
#include "cli/presets_command.h"
#include "engine/adjustment_tables.h"
#include "engine/framing_choices.h"
#include "engine/setting_tables.h"
#include "engine/settings_check.h"
#include "source/machine.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

// A choice by its name (any letter case) or its number, which is its row's position; handed on
// as the name.
template <class Table>
CLI::Validator Choice(const Table& table) {
  // Only the rows of Shown() are listed, each with the number that selects it; the match below
  // goes over every row, so one left out of the list is still accepted.
  std::string listed;
  for (const auto& row : table.Shown()) {
    listed += (listed.empty() ? "" : ", ") + std::string(row.label.name) + " (" +
              std::to_string(table.Position(row.value)) + ")";
  }
  // The list is captured by value because the validator runs during the parse, after this function
  // has returned.
  return CLI::Validator(
      [&table, listed](std::string& value) -> std::string {
        const std::string lower = CLI::detail::to_lower(value);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
          // The lowered input is compared with the row names as they stand, so a table's names
          // must be lower case to be found. A number must be spelled as std::to_string writes it:
          // 2 picks the third row, 02 does not.
          if (lower == table.rows[i].label.name || lower == std::to_string(i)) {
            value = table.rows[i].label.name;
            return "";
          }
        }
        // CLI11 takes a non-empty result as the error text and an empty one as acceptance.
        return NoneOf(value, listed);
      },
      "");
}

// The option of one kind of choice, its names and default from its table.
template <class Table>
void AddChoice(CLI::App& command, const Table& table, ConversionSettings& settings) {
  const std::string names = Names(table.Shown());
  // Read while the option is being defined, so help shows what the settings hold before the parse.
  const std::string chosen(table.RowOf(settings.*table.field).label.name);
  CLI::Option* option = command
                            .add_option_function<std::string>(
                                std::string(table.option),
                                [&table, &settings](const std::string& name) {
                                  // The transform has already turned a number or another letter
                                  // case into the row's exact name, so a plain comparison finds
                                  // it.
                                  for (const auto& row : table.rows) {
                                    if (row.label.name == name) settings.*table.field = row.value;
                                  }
                                },
                                std::string(table.help))
                            ->transform(Choice(table))
                            ->type_name(names)
                            ->default_str(chosen);
  // A list too long for help's left column is named there, and listed after the options.
  constexpr std::size_t kLongest = 40;
  if (names.size() > kLongest) option->option_text("NAME=" + chosen + " (see below)");
}

// Every choice with its one-line summary, after the options in `zkt convert --help`.
// Each summary is wrapped to the terminal under its first line.
std::string ChoicesHelp() {
  constexpr std::size_t kColumn = 2 + 16 + 1;  // where the summaries start
  // Keeps at least 20 columns for a summary, so the subtraction below cannot wrap round: a width
  // of 80 leaves 61, and a width of 30 is raised to 39.
  const std::size_t width = std::max<std::size_t>(HelpWidth(), kColumn + 20);
  std::string help;
  ForEachSettingTable([&](const auto& table) {
    help += "\n" + std::string(table.help) + " (" + std::string(table.option) + "):\n";
    for (const auto& row : table.Shown()) {
      std::string name(row.label.name);
      // Pads the name to 16 characters; std::max keeps resize() from cutting a longer one, whose
      // summary then starts further right.
      name.resize(std::max<std::size_t>(name.size(), kColumn - 3), ' ');
      std::string summary = WrapWords(std::string(row.label.summary), width - kColumn);
      // Each break gets 19 spaces after it, and the step of the same size lands on the last of
      // them, so the search never meets the same break again.
      for (std::size_t at = 0; (at = summary.find('\n', at)) != std::string::npos; at += kColumn) {
        summary.insert(at + 1, std::string(kColumn, ' '));
      }
      help += "  " + name + " " + summary + "\n";
    }
  });
  return help;
}

// One of the rows by name.
template <std::size_t N>
std::function<void(const std::string&)> TurnOption(const TurnRow (&rows)[N], Turn& turn,
                                                   const std::string& flag) {
  // The flag is copied, since callers pass a temporary that is gone when the callback runs; an
  // unknown value throws before the turn is changed.
  return [&rows, &turn, flag](const std::string& value) {
    const TurnRow* row = RowNamed(rows, value);
    if (!row) throw CLI::ValidationError(flag, NoneOf(value, Names(rows)));
    turn = row->value;
  };
}

// The framing a preset holds: the turn, the fit, its pad and enlargement.
void AddLookFraming(CLI::App* command, ConvertOptions& o) {
  command
      ->add_option_function<std::string>(
          "--rotate", TurnOption(kRotations, o.rotate, "--rotate"),
          "Turn clockwise by 90, 180 or 270 degrees (after the EXIF orientation)")
      ->type_name(Names(kRotations));
  command
      ->add_option_function<std::string>(
          "--flip", TurnOption(kFlips, o.flip, "--flip"),
          "Mirror left to right (h) or top to bottom (v), after the turn")
      ->type_name(Names(kFlips));
  command->add_flag(std::string(kFitLabel.option), o.framing.fit, std::string(kFitLabel.help));
  // The fit may come from a preset: these look at the setting, which --fit's callback and the
  // preset's, defined before them, have set by the time theirs run.
  command
      ->add_option_function<std::string>(
          std::string(kPadLabel.option),
          [&o](const std::string& value) {
            if (!o.framing.fit) {
              throw CLI::RequiresError(std::string(kPadLabel.option),
                                       std::string(kFitLabel.option));
            }
            // Names are tried first; only a value that names no row is read as a gray, within
            // bounds that match std::uint8_t.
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
      ->type_name(Names(kPads) + "|" + std::string(kPadByNumber.name));
  command->add_flag(
      std::string(kNoEnlargeLabel.option),
      [&o](std::int64_t) {
        if (!o.framing.fit) {
          throw CLI::RequiresError(std::string(kNoEnlargeLabel.option),
                                   std::string(kFitLabel.option));
        }
        o.framing.enlarge = false;
      },
      std::string(kNoEnlargeLabel.help));
}

// Convert's own framing, which depends on the picture.
void AddPictureFraming(CLI::App* convert, ConvertOptions& o) {
  convert->add_flag(
      "--no-auto-orient", [&o](std::int64_t) { o.autoOrient = false; },
      "Keep the stored pixels: do not turn a photo upright by its EXIF orientation");
  CLI::Option* crop = convert->add_option_function<std::string>(
      "--crop",
      [&o](const std::string& value) {
        // Finds the two commas: "10,20,640" gives a = 2 and b = 5, so X is 10, Y is 20 and W is
        // 640. With fewer than two commas b is npos, all three numbers stay empty and the value is
        // refused below; a third comma ends up in W's part.
        const std::size_t a = value.find(',');
        const std::size_t b = a == std::string::npos ? a : value.find(',', a + 1);
        std::optional<int> x, y, w;
        if (b != std::string::npos) {
          // The upper bound, 134217727, leaves room for sums: X + W is at most 268435454, which
          // fits an int.
          x = DecimalIn(value.substr(0, a), 0, std::numeric_limits<int>::max() / 16);
          y = DecimalIn(value.substr(a + 1, b - a - 1), 0, std::numeric_limits<int>::max() / 16);
          w = DecimalIn(value.substr(b + 1), 128, std::numeric_limits<int>::max() / 16);
        }
        if (!x || !y || !w) {
          throw CLI::ValidationError("--crop", NotACrop(value));
        }
        // The callbacks of --pad and --no-enlarge, defined earlier, have run by now, so they still
        // saw a preset's fit before it is cleared here.
        o.framing.crop = Crop{*x, *y, *w};
        o.framing.fit = false;  // a crop given beside a preset's fit wins over it
      },
      "Convert the 16:11 window W pixels wide (at least 128) with its top-left corner at X,Y "
      "(after turning); it is trunc(88 W / 128) + 1 rows high, 88 at 128");
  crop->type_name("X,Y,W");
  // This refuses only a --fit typed beside --crop, not one from a preset. The lookup throws when
  // --fit is not defined yet, so AddLook must come before this function.
  crop->excludes(convert->get_option(std::string(kFitLabel.option)));
}

}  // namespace

void AddLook(CLI::App& command, ConvertOptions& o) {
  AddPresetOption(command, o);
  // ChoicesHelp makes the same walk over the tables, so a table added to it gets both its option
  // and its part of the footer.
  ForEachSettingTable([&](const auto& table) { AddChoice(command, table, o.settings); });
  command.footer(ChoicesHelp());
  command
      .add_option(std::string(kBrightnessRow.label.option), o.settings.brightness,
                  std::string(kBrightnessRow.label.help))
      ->transform(WholeNumber(0, kMaxBrightness))
      ->type_name("N")
      ->capture_default_str();
  AddAdjustments(command, o.settings);
  AddLookFraming(&command, o);
}

// The returned subcommand belongs to `app`, and `o` must stay in place until `app` has been
// parsed.
CLI::App* DefineConvert(CLI::App& app, ConvertOptions& o) {
  CLI::App* convert = app.add_subcommand("convert", "Convert pictures to .zkt files");
  convert
      ->add_option("INPUT", o.inputs,
                   "Pictures to convert (" + SourceNameList(", ", " or ") +
                       ", each read by its first bytes); \"-\" reads one from standard input "
                       "(with -o)")
      ->required()
      ->type_name("PICTURE");
  convert
      ->add_option("-o,--output", o.output,
                   "The folder for the outputs (an existing one, a path ending in \"/\", or a new "
                   "path without an extension, created), or the output file of the one input (an "
                   "existing file or device, or a new path ending in .zkt, its folders created); "
                   "any other new path is refused. Default: beside each input")
      ->type_name("PATH");
  AddLook(*convert, o);
  CLI::Option* text =
      convert
          ->add_option(
              "-t,--text", o.textFile,
              "Append the UTF-8 text of FILE (\"-\" for standard input); without it, a .zkt "
              "file converted again keeps its text")
          ->type_name("FILE");
  // An exclusion works in both directions in CLI11, whereas needs() below binds one way:
  // --substitute requires --text, but --text stands alone.
  convert
      ->add_flag(
          "--no-text", [&o](std::int64_t) { o.keepText = false; },
          "Drop the text of a .zkt file converted again")
      ->excludes(text);
  convert->add_option("--substitute", o.substitute, kSubstituteHelp)
      ->check(OneShiftJisCharacter())
      ->type_name("CHAR")
      ->needs(text);
  convert
      ->add_option("--seed", o.seed,
                   "First state of the dither generator of every input, 0 to 4294967295 (-l "
                   "dither)")
      ->transform(WholeNumber(0, std::numeric_limits<std::uint32_t>::max()))
      ->type_name("N")
      ->capture_default_str();
  CLI::Option* preview = convert->add_flag(
      "--preview", o.preview, "Also write the image as NAME.png beside each .zkt file");
  // Sets only the folder and leaves o.preview as it was, so code asking whether a preview is
  // wanted must look at both.
  CLI::Option* folder =
      convert
          ->add_option("--preview-dir", o.previewFolder,
                       "Write the previews into DIR (created) instead of beside the .zkt files")
          ->type_name("DIR");
  convert
      ->add_flag("--preview-only", o.previewOnly,
                 "Write the preview alone, no .zkt file; -o then names the PNG or its folder")
      ->excludes(preview)
      ->excludes(folder);
  // CLI11's needs() would demand every option named, while any one of the three preview options
  // gives --scale a use; the condition is therefore not declared here.
  convert->add_option("--scale", o.scale, "Scale of the preview, 1 to 32")
      ->transform(WholeNumber(1, kMaxScale))
      ->type_name("N")
      ->capture_default_str();
  convert->add_flag("-f,--force", o.force, "Replace existing outputs");
  convert->add_flag("-r,--recursive", o.recursive,
                    "Convert the pictures of each folder given, and of the folders below it");
  // Set before the parse, so a given -j overwrites it. The range below checks only a value from
  // the command line, not this default.
  o.jobs = UsableProcessors();
  convert
      ->add_option("-j,--jobs", o.jobs,
                   "Files converted at once (default: the number of processors zkt may use)")
      ->transform(WholeNumber(1, 1024))
      ->type_name("N");
  convert
      ->add_option("--max-memory", o.maxMemory,
                   "Memory the files converted at once may need together, such as 2G or 512M "
                   "(default: half the memory available); a file waits until it fits")
      ->transform(MemorySize())
      ->type_name("SIZE");
  convert->add_flag("-q,--quiet", o.quiet,
                    "No progress line (warnings and failures are still shown)");
  convert->add_flag("--strict", o.strict,
                    "A picture that is damaged (a warning otherwise) fails: it is not converted "
                    "and zkt exits with status 1");
  AddPictureFraming(convert, o);
  return convert;
}

}  // namespace zektrel
