/*
 * Turns the adjustment tables into command-line options that write straight into the conversion
 * settings. For each number row, a validator first checks the typed text and a callback then
 * converts it and stores it through the row's setter. The callbacks hold references to the table
 * rows and to the settings, so both must outlive parsing. Bare options are filled in beforehand,
 * on the raw words.
 */
#include "cli/adjustment_options.h"

#include <regex>
#include <sstream>

#include "cli/messages.h"
#include "engine/adjustment_tables.h"

namespace zektrel {
namespace {

// The whole text has to match, which keeps out forms std::stod would accept, such as "1e3", "0x10"
// or "nan". With whole false, "5." and ".5" pass but "." does not.
bool IsDecimal(const std::string& text, bool whole) {
  static const std::regex kWhole("[+-]?[0-9]+");
  static const std::regex kFraction("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)");
  return std::regex_match(text, whole ? kWhole : kFraction);
}

std::string Shown(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// An empty string returned from the check means the value is accepted. Both bounds are inclusive.
CLI::Validator DecimalIn(const NumberRow& row) {
  return CLI::Validator(
      [&row](std::string& value) -> std::string {
        const bool whole = row.decimals == 0;
        if (IsDecimal(value, whole)) {
          const double number = std::stod(value);
          if (number >= row.min && number <= row.max) return "";
        }
        return NotInRange(value, whole, Shown(row.min), Shown(row.max));
      },
      "");
}

// Four rising whole numbers 0 .. 255, separated by commas.
std::string ParseDisplay(const std::string& text, DisplayModel& display) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  // getline yields no empty part after a final comma, so "0,85,170,255," also gives four parts and
  // needs the second test. Empty text fails on the count, before back() is reached.
  if (parts.size() != 4 || text.back() == ',') return kFourGraysNeeded;
  for (std::size_t k = 0; k < 4; ++k) {
    if (!IsDecimal(parts[k], true) || std::stoi(parts[k]) < 0 || std::stoi(parts[k]) > 255) {
      return NotAGray(parts[k]);
    }
    display.codes[k] = static_cast<std::uint8_t>(std::stoi(parts[k]));
    // Equal neighbours are refused too: "0,85,85,255" stops at k = 2, with the first three codes
    // already stored in display.
    if (k > 0 && display.codes[k] <= display.codes[k - 1]) return kGraysMustRise;
  }
  return "";
}

}  // namespace

void AddAdjustments(CLI::App& convert, ConversionSettings& settings) {
  CLI::Option* black = nullptr;
  CLI::Option* white = nullptr;
  CLI::Option* autoLevels = nullptr;
  for (const NumberRow& row : kNumberRows) {
    CLI::Option* option = convert
                              .add_option_function<std::string>(
                                  std::string(row.label.option),
                                  [&row, &settings](const std::string& value) {
                                    row.set(settings, std::stod(value));
                                  },
                                  std::string(row.label.help))
                              ->check(DecimalIn(row))
                              ->type_name(row.decimals == 0 ? "N" : "X")
                              ->default_str(Shown(row.get(ConversionSettings{})));
    // Off unless given; given alone it means the row's bare value, which its help names.
    if (row.bare != 0) option->type_name("[PERCENT]")->expected(0, 1)->default_str("");
    if (row.label.option == "--black") black = option;
    if (row.label.option == "--white") white = option;
    if (row.label.option == "--auto-levels") autoLevels = option;
  }
  // Giving --auto-levels together with either point on one command line is a parsing error.
  if (autoLevels) autoLevels->excludes(black)->excludes(white);
  for (const FlagRow& row : kFlagRows) {
    convert.add_flag_callback(
        std::string(row.label.option), [&row, &settings] { row.set(settings, row.flagged); },
        std::string(row.label.help));
  }
  convert
      .add_option_function<std::string>(
          std::string(kDisplayLabel.option),
          [&settings](const std::string& value) { ParseDisplay(value, settings.display); },
          std::string(kDisplayLabel.help))
      ->check(CLI::Validator(
          [](std::string& value) {
            // Checked against a scratch model, since a failed parse leaves its target partly
            // written.
            DisplayModel display;
            return ParseDisplay(value, display);
          },
          ""))
      ->type_name("A,B,C,D");
  // A black or white point given beside a preset's auto-levels wins over it, as it would over
  // one given on the command line.
  convert.final_callback([&settings, black, white, autoLevels] {
    // With a count of 0 for --auto-levels, any value in the settings came from elsewhere, so
    // clearing it overrides nothing the user typed.
    if (black && white && autoLevels && black->count() + white->count() > 0 &&
        autoLevels->count() == 0) {
      settings.tone.autoLevels = 0;
    }
  });
}

std::vector<std::string> WithBareValues(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  for (const NumberRow& row : kNumberRows) {
    if (row.bare == 0) continue;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] != row.label.option) continue;
      // "--auto-levels photo.jpg" gets the bare value inserted between the two words, while
      // "--auto-levels 2 photo.jpg" stays as it is. A signed number also counts as a value.
      if (i + 1 == args.size() || !IsDecimal(args[i + 1], false)) {
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, Shown(row.bare));
      }
    }
  }
  return args;
}

}  // namespace zektrel
