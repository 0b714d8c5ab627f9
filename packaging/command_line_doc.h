#pragma once

#include <string>
#include <vector>

namespace zektrel {

// A program's command line as its manual page and its shell completions present it, taken from
// the program's own option definitions (zkt_docs, zektrel_docs) so that neither can go stale.
struct OptionDoc {
  std::vector<std::string> names;  // "-a", "--anchor"; empty for a positional argument
  std::string value;               // "N", "FILE.zkt", "center|top-left"; empty for a flag
  std::string description;
  std::string defaultValue;             // empty: none shown
  std::vector<std::string> choices;     // the named values, when the value is one of them
  std::vector<std::string> extensions;  // file names to complete: these endings, or "*" for any
  std::string valuesFrom;  // a command of the program that lists the values, one a line
  bool repeated = false;   // a positional taking several values
  bool required = false;
  bool valueOptional = false;  // the value may be left off (then the next word is no part of it)
};

struct CommandDoc {
  std::string name;  // empty for the program itself; "presets save" for a command's command
  std::string summary;
  std::vector<OptionDoc> options;
  std::vector<OptionDoc> positionals;
  std::vector<std::string> subcommands;  // its own commands' names, completed as its argument
};

// A term and what it means: an example's command line, a method's name.
struct DocItem {
  std::string term;  // shown bold, as typed
  std::string text;
};

struct DocSection {
  std::string title;  // "EXIT STATUS"
  std::vector<std::string> paragraphs;
  std::vector<DocItem> items{};  // after the paragraphs
};

struct ProgramDoc {
  std::string name;
  std::string version;
  std::string summary;  // one line, for NAME
  std::vector<std::string> description;
  CommandDoc program;                // the program's own options and arguments
  std::vector<CommandDoc> commands;  // its subcommands, if any, each followed by its own
  std::vector<DocSection> sections;  // closing sections (exit status, files, see also)
};

}  // namespace zektrel
