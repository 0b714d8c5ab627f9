#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/settings_check.h"
#include "presets/preset_store.h"

namespace zektrel {

// zkt's own words: the parts of its error and warning lines (written by Report, cli/report.h)
// and the reasons for a command line it cannot carry out. The reasons the libraries give (a
// picture that cannot be read, an output that cannot be written) are theirs, shown after the
// file's name.

// The part of a line before a warning's text.
inline constexpr char kWarning[] = "warning";

// The command line.
inline std::string CommandNeeded(const std::vector<std::string>& names) {
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return "a command is needed: " + listed;
}
// A word on the command line that is no command, with the command it may have meant.
inline std::string NotACommand(const std::string& word, const std::vector<std::string>& names) {
  std::string meant;
  for (const std::string& name : names) {
    if (!word.empty() && name.starts_with(word)) meant = meant.empty() ? name : "-";
  }
  std::string reason = "\"" + word + "\" is not a command";
  if (!meant.empty() && meant != "-") reason += "; did you mean '" + meant + "'?";
  return reason;
}
inline std::string NoSuchOption(std::string_view option) {
  return "there is no option " + std::string(option);
}
inline std::string NotExpected(std::string_view word) {
  return "\"" + std::string(word) + "\" was not expected";
}
inline std::string GivenTwice(std::string_view option) {
  return std::string(option) + " is given more than once";
}
inline std::string SeeHelp(std::string_view reason, std::string_view command) {
  const std::string help =
      command.empty() ? "zkt --help" : "zkt " + std::string(command) + " --help";
  return std::string(reason) + " (see '" + help + "')";
}
inline std::string NoneOf(std::string_view value, std::string_view names) {
  return "\"" + std::string(value) + "\" is none of " + std::string(names);
}
inline std::string NotAMemorySize(std::string_view value) {
  return "\"" + std::string(value) +
         "\" is not a size such as 512M or 2G: a whole number above 0 of bytes, or of K, M or G";
}
inline std::string NotInRange(std::string_view value, bool whole, std::string_view min,
                              std::string_view max) {
  return "\"" + std::string(value) + "\" is not " +
         (whole ? "a whole number" : "a decimal number") + " from " + std::string(min) + " to " +
         std::string(max);
}
inline std::string NotACrop(std::string_view value) {
  return "\"" + std::string(value) +
         "\" is not X,Y,W: the window's top-left corner and its width in pixels, W at least 128 "
         "(decimal numbers)";
}
inline constexpr char kOrAGray[] = " or 0 to 255";
inline constexpr char kFourGraysNeeded[] = "needs four grays A,B,C,D";
inline std::string NotAGray(std::string_view value) {
  return "\"" + std::string(value) + "\" is not a gray from 0 to 255";
}
inline constexpr char kGraysMustRise[] = "the four grays must rise";
inline std::string NoPreset(std::string_view name) {
  return "no preset is called \"" + std::string(name) + "\" ('zkt presets' lists them)";
}
inline std::string PresetNameReason(PresetNameFault fault) {
  switch (fault) {
    case PresetNameFault::Empty:
      return "a preset needs a name";
    case PresetNameFault::Slash:
      return "a preset's name has no \"/\"";
    case PresetNameFault::Dot:
      return "a preset's name does not start with \".\"";
    case PresetNameFault::Control:
      return "a preset's name has no control characters";
    case PresetNameFault::TooLong:
      break;
  }
  return "a preset's name is at most " + std::to_string(kMaxPresetNameBytes) + " bytes long";
}
inline std::string PresetExistsReason(std::string_view name) {
  return "a preset called \"" + std::string(name) + "\" exists (-f replaces it)";
}
// The engine's review of the settings, in zkt's words.
inline std::string RefusedSettings(const SettingsRefusal& refusal) {
  switch (refusal.kind) {
    case SettingsRefusal::Kind::BlackNotBelowWhite:
      return "--black must be below --white";
    case SettingsRefusal::Kind::DisplayNotRising:
      return "--display: " + std::string(kGraysMustRise);
    case SettingsRefusal::Kind::OutOfRange:
      break;
  }
  return std::string(refusal.setting.option) + " is out of its range";
}
inline std::string NoEffect(const UnusedSetting& unused, std::string_view levels) {
  const std::string_view with = unused.cause == UnusedSetting::Cause::Crop  ? "--crop"
                                : unused.cause == UnusedSetting::Cause::Fit ? "--fit"
                                                                            : levels;
  return std::string(unused.setting.option) + " has no effect with " + std::string(with);
}

inline std::string OutputFileForSeveralInputs(std::string_view output, bool exists) {
  return "--output " + std::string(output) + (exists ? " is a file" : " names a .zkt file") +
         ", but several inputs need a folder";
}

// A picture too small for the screen, and the option that converts it anyway.
inline std::string TooSmallForZkt(std::string_view reason) {
  return std::string(reason) + " (--fit converts it)";
}
// A --crop that does not lie inside one of the pictures, with the ranges that would.
inline std::string CropOutside(int x, int y, int width, std::string_view ranges) {
  return "--crop " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
         ": " + std::string(ranges);
}

// A .zkt file whose header is smaller than the screen's, which `zkt text` would rewrite whole.
inline std::string NotRewritten(int width, int height) {
  return "its header says " + std::to_string(width) + " × " + std::to_string(height) +
         " pixels, and rewriting the text would make it 128 × 88";
}

inline constexpr char kStandardInputNeedsOutput[] =
    "a picture read from standard input (\"-\") needs -o OUT.zkt, or -o - to write the .zkt "
    "file to standard output";
inline constexpr char kStandardInputTwice[] =
    "standard input (\"-\") can hold the picture or the text, not both";
inline constexpr char kStandardInputName[] = "standard input";
inline constexpr char kNoPicturesInFolder[] = "no pictures in this folder";
inline constexpr char kFolderNeedsRecursive[] = "a folder (-r converts its pictures)";

inline constexpr char kScaleNeedsPreview[] =
    "--scale needs --preview, --preview-dir or --preview-only";

// A character of a text that Shift-JIS cannot hold, written as another.
inline std::string Substituted(std::string_view character, std::string_view substitute) {
  return "\"" + std::string(character) + "\" cannot be written in Shift-JIS; written as \"" +
         std::string(substitute) + "\"";
}
inline constexpr char kSubstituteHelp[] =
    "Write each character of the text that Shift-JIS cannot hold (such as €) as CHAR, such as "
    "'?', with a warning naming it, instead of refusing the text";
inline std::string NotASubstitute(std::string_view value) {
  return "\"" + std::string(value) + "\" is not one character Shift-JIS holds";
}

// Outputs.
inline constexpr char kStandardOutputUnwritable[] = "cannot write to standard output";

}  // namespace zektrel
