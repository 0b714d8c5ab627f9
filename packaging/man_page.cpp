#include "packaging/man_page.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zektrel {

namespace {

// Text as roff prints it: backslashes escaped, a leading dot or quote kept from being a request.
std::string Text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// An option name or value, where every "-" is the minus a reader types.
std::string Literal(const std::string& text) {
  std::string out;
  for (const char c : Text(text)) {
    if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Bold(const std::string& text) { return "\\fB" + Literal(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Literal(text) + "\\fR"; }

std::string PositionalTag(const OptionDoc& positional) {
  return Italic(positional.value) + (positional.repeated ? "..." : "");
}

std::string Tag(const OptionDoc& option) {
  if (option.names.empty()) return PositionalTag(option);
  std::string tag;
  for (const std::string& name : option.names) {
    tag += (tag.empty() ? "" : ", ") + Bold(name);
  }
  if (!option.value.empty()) tag += " " + Italic(option.value);
  return tag;
}

void Paragraphs(std::ostream& out, const std::vector<std::string>& paragraphs) {
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out << ".PP\n";
    out << Text(paragraphs[i]) << "\n";
  }
}

void Synopsis(std::ostream& out, const std::string& program, const CommandDoc& command) {
  out << ".B " << Literal(command.name.empty() ? program : program + " " + command.name) << "\n";
  std::string line;
  if (!command.options.empty()) line += "[\\fIOPTIONS\\fR]";
  for (const OptionDoc& positional : command.positionals) {
    const std::string tag = PositionalTag(positional);
    line += (line.empty() ? "" : " ") + (positional.required ? tag : "[" + tag + "]");
  }
  if (!line.empty()) out << line << "\n";
  out << ".br\n";
}

void Options(std::ostream& out, const CommandDoc& command) {
  for (const OptionDoc& option : command.positionals) {
    out << ".TP\n" << Tag(option) << "\n" << Text(option.description) << "\n";
  }
  for (const OptionDoc& option : command.options) {
    out << ".TP\n" << Tag(option) << "\n" << Text(option.description);
    if (!option.defaultValue.empty()) out << " (default: " << Text(option.defaultValue) << ")";
    out << "\n";
  }
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

void WriteManPage(std::ostream& out, const ProgramDoc& doc) {
  out << ".\\\" Generated from " << doc.name << "'s own command line definition; do not edit.\n";
  out << ".TH " << Upper(doc.name) << " 1 \"\" \"" << Text(doc.name + " " + doc.version)
      << "\" \"User Commands\"\n";
  out << ".nh\n";  // names such as floyd-steinberg are never hyphenated at a line's end
  out << ".SH NAME\n" << Literal(doc.name) << " \\- " << Text(doc.summary) << "\n";
  out << ".SH SYNOPSIS\n";
  if (doc.commands.empty()) {
    Synopsis(out, doc.name, doc.program);
  }
  for (const CommandDoc& command : doc.commands) {
    Synopsis(out, doc.name, command);
  }
  if (!doc.program.options.empty() && !doc.commands.empty()) {
    out << ".B " << Literal(doc.name) << "\n";
    std::string names;
    for (const OptionDoc& option : doc.program.options) {
      names += (names.empty() ? "" : " | ") + Bold(option.names.back());
    }
    out << "[" << names << "]\n";
  }
  out << ".SH DESCRIPTION\n";
  Paragraphs(out, doc.description);
  out << ".SH OPTIONS\n";
  Options(out, doc.program);
  if (!doc.commands.empty()) {
    out << ".SH COMMANDS\n";
  }
  for (const CommandDoc& command : doc.commands) {
    out << ".SS " << Literal(command.name) << "\n" << Text(command.summary) << "\n";
    Options(out, command);
  }
  for (const DocSection& section : doc.sections) {
    out << ".SH " << Text(section.title) << "\n";
    Paragraphs(out, section.paragraphs);
    for (const DocItem& item : section.items) {
      out << ".PP\n" << Bold(item.term) << "\n.RS\n" << Text(item.text) << "\n.RE\n";
    }
  }
}

}  // namespace zektrel
