/*
 * Converts a preset to TOML text and back through one list of keys, so that writing and reading
 * cannot name a setting differently. Each key pairs a function that puts its setting into a TOML
 * table with one that checks a TOML value and stores it in the preset. PresetText runs the writers
 * one after another; ParsePreset starts from a default preset, looks up each entry of the file by
 * name and stops with a PresetError at the first one refused. The list is built once and shared,
 * and its functions refer to the engine's rows instead of copying them, so those rows must outlive
 * it.
 */
#include "presets/preset.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/adjustment_tables.h"
#include "engine/framing_choices.h"
#include "engine/setting_tables.h"
#include "engine/settings_check.h"

namespace zektrel {
namespace {

// A preset's key is zkt's long option without its dashes, and without "no-" for a switch that
// turns a setting off: the key holds the setting itself.
std::string KeyOf(std::string_view option) {
  // Without a comma rfind gives npos, and npos + 1 wraps to 0, so nothing is cut.
  option.remove_prefix(option.rfind(',') + 1);  // the long name of "-b,--brightness"
  // The min covers text made only of dashes, where npos would cut more than there is.
  option.remove_prefix(std::min(option.find_first_not_of('-'), option.size()));
  if (option.starts_with("no-")) option.remove_prefix(3);
  return std::string(option);
}

// Default stream formatting: six significant digits and no trailing zeros, so 2.0 shows as "2".
std::string Shown(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// What a key reads: nothing when the value was taken, else the reason it was not.
using Reason = std::optional<std::string>;

// `read` changes the preset only when it takes the value. Its reason completes the sentence "...
// must be", which ParsePreset begins.
struct Key {
  std::string name;
  std::function<void(toml::table&, const Preset&)> write;
  std::function<Reason(const toml::node&, Preset&)> read;
};

template <class Rows>
std::string NameList(const Rows& rows, std::string_view first = "") {
  std::string names(first);
  for (const auto& row : rows) names += (names.empty() ? "" : ", ") + std::string(row.label.name);
  return names;
}

// The key holds the table by reference, so the table must live as long as the key.
template <class Table>
Key ChoiceKey(const Table& table) {
  return {KeyOf(table.option),
          [&table](toml::table& file, const Preset& preset) {
            file.insert(KeyOf(table.option),
                        std::string(table.RowOf(preset.settings.*table.field).label.name));
          },
          [&table](const toml::node& node, Preset& preset) -> Reason {
            // A value that is no string and a name that matches no row both fall through to the
            // list of names.
            if (const auto name = node.value<std::string>()) {
              for (const auto& row : table.rows) {
                if (row.label.name == *name) {
                  preset.settings.*table.field = row.value;
                  return std::nullopt;
                }
              }
            }
            return "one of " + NameList(table.rows);
          }};
}

Key NumberKey(const NumberRow& row) {
  return {KeyOf(row.label.option),
          [&row](toml::table& file, const Preset& preset) {
            const double value = row.get(preset.settings);
            // Without decimals the value goes out as a TOML integer, 50 rather than 50.0.
            if (row.decimals == 0) {
              file.insert(KeyOf(row.label.option), static_cast<std::int64_t>(value));
            } else {
              file.insert(KeyOf(row.label.option), value);
            }
          },
          [&row](const toml::node& node, Preset& preset) -> Reason {
            // Integers count as numbers here too, so 1 is accepted where 1.0 is meant.
            const std::optional<double> value =
                node.is_number() ? node.value<double>() : std::nullopt;
            // Both ends of the range are allowed. TOML can spell nan, which fails both comparisons
            // and is refused. For a row without decimals 50.0 passes, while 50.5 differs from its
            // truncated value and does not.
            if (value && *value >= row.min && *value <= row.max &&
                (row.decimals > 0 || std::trunc(*value) == *value)) {
              row.set(preset.settings, *value);
              return std::nullopt;
            }
            return std::string(row.decimals == 0 ? "a whole number" : "a number") + " from " +
                   Shown(row.min) + " to " + Shown(row.max);
          }};
}

// `option` is kept as a view, so its characters must outlive the key.
Key SwitchKey(std::string_view option, bool (*get)(const Preset&), void (*set)(Preset&, bool)) {
  return {KeyOf(option),
          [option, get](toml::table& file, const Preset& preset) {
            file.insert(KeyOf(option), get(preset));
          },
          [set](const toml::node& node, Preset& preset) -> Reason {
            // Only a real TOML boolean is taken; 1 or "true" is refused.
            if (const auto* value = node.as_boolean()) {
              set(preset, value->get());
              return std::nullopt;
            }
            return "true or false";
          }};
}

Key FlagKey(const FlagRow& row) {
  return {KeyOf(row.label.option),
          [&row](toml::table& file, const Preset& preset) {
            file.insert(KeyOf(row.label.option), row.get(preset.settings));
          },
          [&row](const toml::node& node, Preset& preset) -> Reason {
            if (const auto* value = node.as_boolean()) {
              row.set(preset.settings, value->get());
              return std::nullopt;
            }
            return "true or false";
          }};
}

Key DisplayKey() {
  return {KeyOf(kDisplayLabel.option),
          [](toml::table& file, const Preset& preset) {
            toml::array grays;
            for (const std::uint8_t code : preset.settings.display.codes) {
              grays.push_back(std::int64_t{code});
            }
            file.insert(KeyOf(kDisplayLabel.option), std::move(grays));
          },
          [](const toml::node& node, Preset& preset) -> Reason {
            const toml::array* grays = node.as_array();
            DisplayModel display;
            // A value that is no array, or one of the wrong length, makes this false, and the loop
            // then never touches `grays`.
            bool fits = grays && grays->size() == display.codes.size();
            for (std::size_t k = 0; fits && k < display.codes.size(); ++k) {
              const std::optional<std::int64_t> code = (*grays)[k].value_exact<std::int64_t>();
              // Each code is compared with the one just stored before it, and equal neighbours are
              // refused: 12, 60, 60, 240 stops at the third.
              fits = code && *code >= 0 && *code <= 255 && (k == 0 || *code > display.codes[k - 1]);
              if (fits) display.codes[k] = static_cast<std::uint8_t>(*code);
            }
            if (!fits) return "four rising whole numbers from 0 to 255";
            // The codes were gathered in a local model, so a list that fails halfway leaves the
            // preset's display as it was.
            preset.settings.display = display;
            return std::nullopt;
          }};
}

constexpr std::string_view kNoTurn = "none";

// The user's turn as a rotation and then a mirror, each written as zkt's --rotate and --flip
// name it is ("none" for neither).
std::vector<TurnRow> WithNone(std::span<const TurnRow> rows) {
  std::vector<TurnRow> all{{kUnturned, {kNoTurn, "", "", ""}}};
  all.insert(all.end(), rows.begin(), rows.end());
  return all;
}

// The rotate and flip keys share one field, framing.turn. Each writer picks its own half of the
// pair from RotationAndFlip; each reader replaces that half and joins the pair again, which keeps
// the other key's half.
Key TurnKey(std::string_view option, std::span<const TurnRow> rows, bool isFlip) {
  return {KeyOf(option),
          [option, rows, isFlip](toml::table& file, const Preset& preset) {
            const auto parts = RotationAndFlip(preset.framing.turn);
            const Turn part = isFlip ? parts.second : parts.first;
            for (const TurnRow& row : WithNone(rows)) {
              if (row.value == part) file.insert(KeyOf(option), std::string(row.label.name));
            }
          },
          [rows, isFlip](const toml::node& node, Preset& preset) -> Reason {
            const auto name = node.value<std::string>();
            for (const TurnRow& row : WithNone(rows)) {
              if (name && row.label.name == *name) {
                auto parts = RotationAndFlip(preset.framing.turn);
                (isFlip ? parts.second : parts.first) = row.value;
                // The rotation must come first: a quarter turn followed by a mirror is not the
                // same as the mirror followed by the quarter turn.
                preset.framing.turn = Then(parts.first, parts.second);
                return std::nullopt;
              }
            }
            return "one of " + NameList(WithNone(rows));
          }};
}

Key PadKey() {
  return {KeyOf(kPadLabel.option),
          [](toml::table& file, const Preset& preset) {
            // A gray that has a name is written by that name, even if it was read as a number.
            const auto named = std::ranges::find(kPads, preset.framing.pad, &PadRow::value);
            if (named != std::end(kPads)) {
              file.insert(KeyOf(kPadLabel.option), std::string(named->label.name));
            } else {
              file.insert(KeyOf(kPadLabel.option), std::int64_t{preset.framing.pad});
            }
          },
          [](const toml::node& node, Preset& preset) -> Reason {
            // An unknown name does not try the number branch but goes straight to the reason
            // below.
            if (const auto name = node.value_exact<std::string>()) {
              const auto named =
                  std::ranges::find(kPads, *name, [](const PadRow& row) { return row.label.name; });
              if (named != std::end(kPads)) {
                preset.framing.pad = named->value;
                return std::nullopt;
              }
            } else if (const auto gray = node.value_exact<std::int64_t>();
                       gray && *gray >= 0 && *gray <= 255) {
              preset.framing.pad = static_cast<std::uint8_t>(*gray);
              return std::nullopt;
            }
            return "one of " + NameList(kPads) + " or a gray from 0 to 255";
          }};
}

static_assert(kBrightnessRow.max == kMaxBrightness);

// Every key, in the order zkt's help lists the options: a setting's row is its key.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> all;
    ForEachSettingTable([&](const auto& table) { all.push_back(ChoiceKey(table)); });
    all.push_back(NumberKey(kBrightnessRow));
    // The loop variable must be a reference: NumberKey keeps it, and a copy would be gone after
    // the loop step.
    for (const NumberRow& row : kNumberRows) all.push_back(NumberKey(row));
    for (const FlagRow& row : kFlagRows) all.push_back(FlagKey(row));
    all.push_back(DisplayKey());
    all.push_back(TurnKey("--rotate", kRotations, false));
    all.push_back(TurnKey("--flip", kFlips, true));
    all.push_back(SwitchKey(
        kFitLabel.option, [](const Preset& p) { return p.framing.fit; },
        [](Preset& p, bool on) { p.framing.fit = on; }));
    all.push_back(PadKey());
    // Neither function negates: true in the file means that enlarging is on, matching a key whose
    // "no-" KeyOf has dropped.
    all.push_back(SwitchKey(
        kNoEnlargeLabel.option, [](const Preset& p) { return p.framing.enlarge; },
        [](Preset& p, bool on) { p.framing.enlarge = on; }));
    return all;
  }();
  return keys;
}

std::string AtLine(const toml::node& node) {
  return "line " + std::to_string(node.source().begin.line) + ": ";
}

}  // namespace

// Tries the pairs in order and returns the first that gives the turn, with "none" ahead of the
// other rows. An unturned picture is therefore none and none, and a turn that a mirror alone can
// make gets no rotation.
std::pair<Turn, Turn> RotationAndFlip(Turn turn) {
  for (const TurnRow& rotation : WithNone(kRotations)) {
    for (const TurnRow& flip : WithNone(kFlips)) {
      if (Then(rotation.value, flip.value) == turn) return {rotation.value, flip.value};
    }
  }
  throw std::logic_error("a turn that is no rotation and mirror");
}

std::string PresetText(const Preset& preset) {
  toml::table file;
  // Inserting into a TOML table keeps an entry that already exists, so two options that KeyOf
  // shortens to the same name would lose the second value. The table sorts its keys, so the text
  // is in alphabetical order, not in that of Keys().
  for (const Key& key : Keys()) key.write(file, preset);
  // Numbers as short as they were typed (1.4 rather than 1.3999999999999999), unless one needs
  // every digit to read back the same.
  const bool shortIsExact = std::ranges::all_of(kNumberRows, [&](const NumberRow& row) {
    // Six significant digits are tried: 1.4 reads back equal, but 0.1234567 becomes 0.123457 and
    // does not. One such value switches the whole file to full precision.
    std::ostringstream shortest;
    shortest << row.get(preset.settings);
    return std::stod(shortest.str()) == row.get(preset.settings);
  });
  toml::format_flags flags = toml::toml_formatter::default_flags;
  if (shortIsExact) flags |= toml::format_flags::relaxed_float_precision;
  std::ostringstream text;
  text << "# Zektrel preset: each key is a zkt convert option\n"
       << toml::toml_formatter(file, flags) << "\n";
  return text.str();
}

// Settings the text leaves out keep their defaults, so an empty text gives the default preset. A
// key given twice is already an error to the TOML parser.
Preset ParsePreset(std::string_view text, const std::string& path) {
  toml::table file;
  try {
    file = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    throw PresetError(path, "line " + std::to_string(error.source().begin.line) + ": " +
                                std::string(error.description()));
  }
  Preset preset;
  for (auto&& [name, node] : file) {
    const auto key = std::ranges::find(Keys(), name.str(), &Key::name);
    if (key == Keys().end()) {
      throw PresetError(path,
                        AtLine(node) + "no setting is called \"" + std::string(name.str()) + "\"");
    }
    if (const Reason reason = key->read(node, preset)) {
      throw PresetError(path, AtLine(node) + "\"" + key->name + "\" must be " + *reason);
    }
  }
  // The whole set goes through the engine's one review; each key's own range is checked above,
  // where its line is known.
  if (const auto refusal = ReviewSettings(preset.settings, preset.framing).refusal) {
    // This refusal may concern several settings together, so the message names a key but no line.
    const std::string key = "\"" + KeyOf(refusal->setting.option) + "\"";
    throw PresetError(path, refusal->kind == SettingsRefusal::Kind::BlackNotBelowWhite
                                ? key + " must be below \"white\""
                                : key + " is out of its range");
  }
  return preset;
}

}  // namespace zektrel
