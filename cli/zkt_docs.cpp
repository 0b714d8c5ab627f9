// Writes zkt's manual page and shell completions from the command line zkt itself parses:
//   zkt_docs man|bash|zsh OUTPUT
// Run by the build, so a new option appears in all three with no edit here.
#include <CLI/CLI.hpp>
#include <cctype>
#include <iostream>
#include <string>

#include "cli/presets_command.h"
#include "cli/zkt_app.h"
#include "engine/setting_tables.h"
#include "packaging/command_line_doc.h"
#include "packaging/completion.h"
#include "packaging/doc_file.h"
#include "packaging/man_page.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

// The file names a value's type name stands for, in completion.
std::vector<std::string> Extensions(const std::string& type) {
  // The strings compared here are the type names the commands give their options, so a type
  // renamed there loses its file completion unless it is changed here too.
  if (type == "PICTURE") {
    std::vector<std::string> extensions = SourceExtensions();
    for (std::string& extension : extensions) extension.erase(0, 1);  // the dot
    return extensions;
  }
  // Matches by ending, so "FILE.zkt" completes only .zkt files.
  if (type.ends_with(".zkt")) return {"zkt"};
  if (type.ends_with(".png")) return {"png"};
  if (type == "FILE" || type == "PATH") return {"*"};
  // Nothing for a value that is no file, such as NAME or CHAR.
  return {};
}

// A value written "a|b|c" is one of those names; a range such as "0..255" beside them is no
// name to complete.
std::vector<std::string> Choices(const std::string& type) {
  // A single word such as "FILE" describes the value and is not itself something to type.
  if (type.find('|') == std::string::npos) return {};
  std::vector<std::string> choices;
  std::size_t start = 0;
  // For "a|b|0..255" the loop takes "a" and "b" and leaves start at 4.
  for (std::size_t bar; (bar = type.find('|', start)) != std::string::npos; start = bar + 1) {
    choices.push_back(type.substr(start, bar - start));
  }
  // The last piece has no bar after it, so the loop misses it. In the example it is "0..255",
  // which the next step drops.
  choices.push_back(type.substr(start));
  std::erase_if(choices,
                [](const std::string& choice) { return choice.find("..") != std::string::npos; });
  return choices;
}

// Turns one parsed-library option into its documentation entry. The value fields are filled only
// for an option that takes a value, and the names only for one that is not positional.
OptionDoc Describe(const CLI::Option& option) {
  OptionDoc doc;
  doc.description = option.get_description();
  doc.defaultValue = option.get_default_str();
  doc.required = option.get_required();
  if (option.get_type_size() > 0) {
    doc.value = option.get_type_name();
    // A minimum of 0 means the option may be given without its value.
    doc.valueOptional = option.get_expected_min() == 0;
    doc.choices = Choices(doc.value);
    doc.extensions = Extensions(doc.value);
  }
  // Completion gets these values from a command's output instead of a fixed list. The comparison
  // goes by type name, so it covers both --preset and the argument of "presets save".
  if (doc.value == kPresetValue) doc.valuesFrom = kPresetsCommand;
  if (option.get_positional()) {
    // A positional that takes more than one value, such as a list of files, is marked as repeated.
    // It has no dashed names, hence the early return.
    doc.repeated = option.get_expected_max() > 1;
    return doc;
  }
  // CLI11 keeps the names without their dashes, so "-f,--force" is stored as "f" and "force" and
  // gets them back here.
  for (const std::string& name : option.get_snames()) doc.names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) doc.names.push_back("--" + name);
  return doc;
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
  // The filter matters: without one, CLI11 returns only the subcommands that were parsed, and here
  // nothing has been parsed.
  return app.get_subcommands([](const CLI::App*) { return true; });
}

// Describes one command without descending: its subcommands appear by name only, and
// DescribeCommands gives each of them an entry of its own.
CommandDoc Describe(const CLI::App& app, const std::string& path) {
  CommandDoc doc;
  doc.name = path;
  doc.summary = app.get_description();
  for (const CLI::Option* option : app.get_options()) {
    (option->get_positional() ? doc.positionals : doc.options).push_back(Describe(*option));
  }
  for (const CLI::App* command : Subcommands(app)) doc.subcommands.push_back(command->get_name());
  return doc;
}

// `app`'s commands and theirs, each named by its path from the program.
void DescribeCommands(const CLI::App& app, const std::string& path,
                      std::vector<CommandDoc>& commands) {
  for (const CLI::App* command : Subcommands(app)) {
    const std::string name = path.empty() ? command->get_name() : path + " " + command->get_name();
    // A command comes before its own subcommands, so "presets" is followed by "presets save".
    commands.push_back(Describe(*command, name));
    DescribeCommands(*command, name, commands);
  }
}

// Builds the whole document by defining the command line and walking it, without parsing anything.
// Sections come out in the order they are added: one for each setting table, then the fixed texts.
ProgramDoc DescribeZkt() {
  CLI::App app;
  // Held until the walk is over, because the options on app are bound to members of these objects.
  const std::vector<std::unique_ptr<ZktCommand>> commands = ZktCommands();
  DefineZkt(app, commands);
  ProgramDoc doc;
  doc.name = app.get_name();
  doc.version = ZEKTREL_VERSION;
  doc.summary = "convert pictures to P/ECE .zkt images";
  doc.description = {
      app.get_description(),
      "zkt runs the same engine as the window program zektrel(1): a picture converted here is "
      "bit for bit the picture the window makes with the same settings. One command is given, "
      "then its options and files; 'zkt COMMAND --help' lists them too."};
  // The empty path stands for the program itself. DescribeCommands starts from it too, so commands
  // are named "presets save", not "zkt presets save".
  doc.program = Describe(static_cast<const CLI::App&>(app), "");
  DescribeCommands(app, "", doc.commands);
  // The lambda is generic because the tables may differ in type; each one becomes a section titled
  // with its help text and option.
  ForEachSettingTable([&](const auto& table) {
    DocSection section;
    std::string title(table.help);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string option(table.option);
    if (const std::size_t comma = option.find(','); comma != std::string::npos) {
      // Opens up the option's names for reading: "-f,--force" would become "-f, --force". A lone
      // name has no comma and stays as it is.
      option.insert(comma + 1, " ");
    }
    section.title = title + " (" + option + ")";
    for (const auto& row : table.Shown()) {
      // The number in parentheses is the table's own position for the value, not a count of the
      // rows shown.
      section.items.push_back(
          {std::string(row.label.name) + " (" + std::to_string(table.Position(row.value)) + ")",
           std::string(row.label.summary) + "."});
    }
    doc.sections.push_back(section);
  });
  // From here on the text is written by hand. Unlike the options and tables above, it does not
  // follow the code, so a change to output naming, replacing, truncation or warnings has to be
  // made here as well.
  doc.sections.push_back(
      {"OUTPUTS",
       {"Each .zkt file goes beside its picture with the extension .zkt, unless -o says "
        "otherwise; -o has one meaning for convert and export. An existing folder, or a path "
        "ending in \"/\", is the folder of the outputs; an existing file or device, or a new "
        "path with the outputs' extension (.zkt; .png for export and --preview-only), is the "
        "output of the one input, and - is standard output; a new path without an extension is a "
        "new folder. Folders are "
        "created with their parents, as are the folders of a new output file. Any other new "
        "path (such as out.png for convert) is refused before anything is written.",
        "A preview (--preview) lies beside its .zkt file with the extension .png, or in the "
        "folder --preview-dir names; --preview-only writes it alone. Nothing is ever made beside "
        "a device or FIFO.",
        "An existing output is kept unless -f is given. With -f, a .zkt file is replaced, but "
        "a PNG only when zkt wrote it (its previews and exports carry a text chunk naming "
        "Zektrel): a picture of the user's that has the name of a preview or an export is "
        "never replaced, and that input fails with the reason.",
        "Converted again with -f, a .zkt file keeps its text unless -t gives another or "
        "--no-text drops it; the progress line counts the texts kept.",
        "A .zkt file that ends inside the rows its header declares is truncated: info, export "
        "and text refuse it with \"truncated: N of 2,818 bytes\" (exit status 1) and never "
        "rewrite it. zkt text does not rewrite a file whose header is smaller than 128 × 88.",
        "A text is written in Shift-JIS (code page 932); a character it cannot hold fails the "
        "text, or with --substitute CHAR is written as CHAR with a warning naming it.",
        "Warnings about damaged pictures are shown with -q as well; --strict makes them "
        "failures. A setting that has no effect with the chosen level method (such as "
        "--strength with -l uniform) or framing (-a with --crop or --fit) is named in a "
        "warning."}});
  // The empty braces are the section's paragraphs; the pairs after them are items, each a command
  // line and what it does. Nothing checks these commands against the parser, so a renamed option
  // must be changed here by hand.
  doc.sections.push_back(
      {"EXAMPLES",
       {},
       {{"zkt convert photo.jpg", "Writes photo.zkt beside photo.jpg."},
        {"zkt convert -l floyd-steinberg --preview -o out/ *.jpg",
         "Converts every JPEG with error diffusion into the folder out (created), each with a "
         "preview PNG beside its .zkt file."},
        {"zkt convert --fit --pad black logo.png",
         "Converts the whole picture, laid on a black pad."},
        {"zkt convert -f -t note.txt chart.jpg",
         "Converts again, replacing chart.zkt, with the UTF-8 text of note.txt; a later "
         "\"zkt convert -f chart.jpg\" keeps that text."},
        {"zkt convert --preview-only -o look.png photo.jpg",
         "Writes only the preview, to see the result before writing a .zkt file."},
        {"zkt convert --strict -q -j 4 -o zkt/ photos/*.jpg",
         "A batch on four jobs that treats damaged photos as failures."},
        {"zkt export --scale 2 -o pngs/ *.zkt", "Each image as a PNG twice the size."},
        {"zkt text memo.zkt --set note.txt --substitute '?'",
         "Replaces the text, writing any character Shift-JIS cannot hold as \"?\"."},
        {"zkt info *.zkt", "The header and the text of each file."}}});
  // The statuses described here are those RunZkt and the commands return, and have to change with
  // them.
  doc.sections.insert(
      doc.sections.end(),
      {{"EXIT STATUS",
        {"0 when every file was done; 1 when any file failed (each failure is one line on "
         "standard error naming the file and the reason, and the other files are still done); 2 "
         "for a mistake on the command line."}},
       {"SEE ALSO", {"zektrel(1)"}}});
  return doc;
}

}  // namespace
}  // namespace zektrel

// Writes one of the three documents to the path given. argc counts the program's name, so exactly
// two arguments are expected; with any other number kind stays empty and ends in the usage line,
// before the document is built or a file is written.
int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "man" && kind != "bash" && kind != "zsh") {
    std::cerr << "usage: zkt_docs man|bash|zsh OUTPUT\n";
    return 2;
  }
  const zektrel::ProgramDoc doc = zektrel::DescribeZkt();
  // WriteDocFile's result is the exit status. The lambda only chooses the writer for the stream it
  // is handed; all three get the same document.
  return zektrel::WriteDocFile(argv[2], [&](std::ostream& out) {
    if (kind == "man") {
      zektrel::WriteManPage(out, doc);
    } else if (kind == "bash") {
      zektrel::WriteBashCompletion(out, doc);
    } else {
      // Only zsh is left, as other kinds were refused above. A new kind needs a branch here as
      // well as a place in that check.
      zektrel::WriteZshCompletion(out, doc);
    }
  });
}
