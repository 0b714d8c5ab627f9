#include "packaging/completion.h"

#include <algorithm>
#include <string>

namespace zektrel {

namespace {

std::string Join(const std::vector<std::string>& words, const std::string& separator) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : separator) + word;
  return joined;
}

std::vector<std::string> Names(const std::vector<OptionDoc>& options) {
  std::vector<std::string> names;
  for (const OptionDoc& option : options)
    names.insert(names.end(), option.names.begin(), option.names.end());
  return names;
}

// --- bash (bash-completion's helpers) ---

// What completes the value of `option` or a positional argument.
std::string BashValue(const OptionDoc& option) {
  if (!option.valuesFrom.empty()) {
    // The values the program lists, one a line, quoted for the line (a name may hold a space).
    return "local IFS=$'\\n'; COMPREPLY=($(compgen -W \"$(\"${words[0]}\" " + option.valuesFrom +
           " 2>/dev/null)\" -- \"$cur\" | while read -r value; do printf '%q\\n' \"$value\"; "
           "done))";
  }
  if (!option.choices.empty()) {
    return "COMPREPLY=($(compgen -W '" + Join(option.choices, " ") + "' -- \"$cur\"))";
  }
  if (option.extensions.empty()) return ":";
  if (option.extensions.front() == "*") return "_filedir";
  return "_filedir '@(" + Join(option.extensions, "|") + ")'";
}

void BashCommand(std::ostream& out, const CommandDoc& command) {
  std::string valueCases;
  for (const OptionDoc& option : command.options) {
    // After an option whose value may be left off, the next word is completed as any other.
    if (!option.value.empty() && !option.valueOptional) {
      valueCases +=
          "        " + Join(option.names, "|") + ") " + BashValue(option) + "; return ;;\n";
    }
  }
  if (!valueCases.empty()) out << "      case $prev in\n" << valueCases << "      esac\n";
  out << "      if [[ $cur == -* ]]; then\n"
      << "        COMPREPLY=($(compgen -W '" << Join(Names(command.options), " ")
      << "' -- \"$cur\"))\n"
      << "        return\n"
      << "      fi\n";
  if (!command.subcommands.empty()) {
    out << "      COMPREPLY=($(compgen -W '" << Join(command.subcommands, " ")
        << "' -- \"$cur\"))\n";
  } else if (!command.positionals.empty()) {
    out << "      " << BashValue(command.positionals.front()) << "\n";
  }
}

// --- zsh (_arguments) ---

// Text inside a single-quoted zsh word: quotes closed and reopened, the characters that mean
// something to the completion function (`escaped`) behind a backslash.
std::string ZshQuoted(const std::string& text, const std::string& escaped) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else if (escaped.find(c) != std::string::npos) {
      out += std::string("\\") + c;
    } else {
      out += c;
    }
  }
  return out;
}

// In an _arguments entry brackets end the description and colons separate the parts; in a
// _describe entry colons separate name and description.
std::string ZshArgumentText(const std::string& text) { return ZshQuoted(text, "[]:"); }
std::string ZshDescribeText(const std::string& text) { return ZshQuoted(text, ":"); }

std::string ZshProgram(const std::string& program) { return "_" + program + "_program"; }

// The function that offers the values a command of the program lists, one a line.
std::string ZshListedFunction(const std::string& program) { return "_" + program + "_listed"; }

std::string ZshAction(const std::string& program, const OptionDoc& option) {
  if (!option.valuesFrom.empty()) return ZshListedFunction(program) + " " + option.valuesFrom;
  if (!option.choices.empty()) return "(" + Join(option.choices, " ") + ")";
  if (option.extensions.empty()) return " ";
  if (option.extensions.front() == "*") return "_files";
  return "_files -g \"*.(#i)(" + Join(option.extensions, "|") + ")(-.)\"";
}

std::string ZshOption(const std::string& program, const OptionDoc& option, bool endsAll) {
  std::string entry = "'(" + (endsAll ? std::string("- *") : Join(option.names, " ")) + ")'";
  entry += option.names.size() == 1 ? option.names.front() : "{" + Join(option.names, ",") + "}";
  entry += "'[" + ZshArgumentText(option.description) + "]";
  if (!option.value.empty()) {
    entry += (option.valueOptional ? "::" : ":") + ZshArgumentText(option.value) + ":" +
             ZshAction(program, option);
  }
  return entry + "'";
}

std::string ZshPositional(const std::string& program, const OptionDoc& positional) {
  return std::string("'") + (positional.repeated ? "*" : "") + ":" +
         ZshArgumentText(positional.value) + ":" + ZshAction(program, positional) + "'";
}

bool EndsAll(const OptionDoc& option) {
  // --help and --version answer alone: nothing else is offered after them.
  for (const std::string& name : option.names) {
    if (name == "--help" || name == "--version") return true;
  }
  return false;
}

// The function completing `command` ("presets save": _zkt_presets_save).
std::string ZshFunction(const std::string& program, const std::string& command) {
  std::string function = "_" + program;
  if (!command.empty()) function += "_" + command;
  std::replace(function.begin(), function.end(), ' ', '_');
  return function;
}

// One function per command: its options and arguments, and its own commands, each completed by
// its function once named.
void ZshCommand(std::ostream& out, const ProgramDoc& doc, const CommandDoc& command) {
  out << ZshFunction(doc.name, command.name) << "() {\n";
  // The program as typed, which the functions of its commands ask for names.
  if (command.name.empty()) out << "  local " << ZshProgram(doc.name) << "=$words[1]\n";
  out << "  local curcontext=$curcontext state line\n"
      << "  typeset -A opt_args\n"
      << "  _arguments -s -S";
  for (const OptionDoc& option : command.options) {
    out << " \\\n    " << ZshOption(doc.name, option, EndsAll(option));
  }
  for (const OptionDoc& positional : command.positionals) {
    out << " \\\n    " << ZshPositional(doc.name, positional);
  }
  if (command.subcommands.empty()) {
    out << "\n}\n";
    return;
  }
  const std::string prefix = command.name.empty() ? "" : command.name + " ";
  out << " \\\n    '1:command:->command' \\\n    '*::argument:->argument'\n"
      << "  case $state in\n"
      << "    command)\n"
      << "      local -a commands=(\n";
  for (const CommandDoc& sub : doc.commands) {
    for (const std::string& name : command.subcommands) {
      if (sub.name != prefix + name) continue;
      out << "        '" << ZshDescribeText(name) << ":" << ZshDescribeText(sub.summary) << "'\n";
    }
  }
  out << "      )\n"
      << "      _describe -t commands '" << ZshDescribeText(doc.name + " " + prefix)
      << "command' commands\n"
      << "      ;;\n"
      << "    argument)\n"
      << "      case $line[1] in\n";
  for (const std::string& name : command.subcommands) {
    out << "        " << name << ") " << ZshFunction(doc.name, prefix + name) << " ;;\n";
  }
  out << "      esac\n"
      << "      ;;\n"
      << "  esac\n"
      << "}\n";
}

}  // namespace

void WriteBashCompletion(std::ostream& out, const ProgramDoc& doc) {
  // A command's path, such as 'presets save', quoted as one case pattern.
  std::vector<std::string> commandPaths;
  for (const CommandDoc& command : doc.commands) commandPaths.push_back("'" + command.name + "'");
  const std::string function = "_" + doc.name;
  out << "# bash completion for " << doc.name
      << ", generated from its own command line definition.\n"
      << function << "() {\n"
      << "  local cur prev words cword split\n"
      << "  _init_completion -s || return\n"
      << "  local command= i\n"
      << "  for ((i = 1; i < cword; i++)); do\n"
      << "    case \"$command${command:+ }${words[i]}\" in\n"
      << "      " << Join(commandPaths, "|")
      << ") command=\"$command${command:+ }${words[i]}\" ;;\n"
      << "    esac\n"
      << "  done\n"
      << "  case $command in\n"
      << "    '')\n";
  BashCommand(out, doc.program);
  out << "      ;;\n";
  for (const CommandDoc& command : doc.commands) {
    out << "    '" << command.name << "')\n";
    BashCommand(out, command);
    out << "      ;;\n";
  }
  out << "  esac\n"
      << "} &&\n"
      << "  complete -F " << function << " " << doc.name << "\n";
}

void WriteZshCompletion(std::ostream& out, const ProgramDoc& doc) {
  const std::string function = "_" + doc.name;
  out << "#compdef " << doc.name << "\n"
      << "# zsh completion for " << doc.name
      << ", generated from its own command line definition.\n"
      // _arguments puts compadd's options before the command's name.
      << ZshListedFunction(doc.name) << "() {\n"
      << "  local -a listed=(${(f)\"$(${~" << ZshProgram(doc.name)
      << "} ${@[-1]} 2>/dev/null)\"})\n"
      << "  compadd \"${@[1,-2]}\" -a listed\n"
      << "}\n";
  ZshCommand(out, doc, doc.program);
  for (const CommandDoc& command : doc.commands) ZshCommand(out, doc, command);
  out << function << " \"$@\"\n";
}

}  // namespace zektrel
