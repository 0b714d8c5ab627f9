#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/setting_tables.h"
#include "tests/cli/fixtures.h"
#include "tests/install/installed_tree.h"
#include "tests/source/format_fixtures.h"
#include "tests/source/test_files.h"

namespace zektrel::test {
namespace {

namespace fs = std::filesystem;

const char kDesktopId[] = "io.github.zektrel.Zektrel";

// Reads the file byte for byte. One that can't be opened gives an empty string, so a missing file
// shows up as a failed search in the caller and not as an exception.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InstallTree, HoldsManualCompletionFileTypeThumbnailerMetadataAndIcons) {
  const InstalledTree tree;
  std::vector<fs::path> expected = {
      tree.bin("zkt"),
      tree.bin("zektrel"),
      tree.prefix() / INSTALL_LIBDIR / "zektrel/libzektrel_qt_image.so",
      tree.prefix() / INSTALL_LIBDIR / "zektrel/libzektrel_heif_image.so",
      tree.man("zkt.1.gz"),
      tree.man("zektrel.1.gz"),
      tree.data("bash-completion/completions/zkt"),
      tree.data("zsh/vendor-completions/_zkt"),
      tree.data("mime/packages/zektrel.xml"),
      tree.data("thumbnailers/zektrel.thumbnailer"),
      tree.data(std::string("applications/") + kDesktopId + ".desktop"),
      tree.data(std::string("metainfo/") + kDesktopId + ".metainfo.xml"),
      tree.data("icons/hicolor/scalable/apps/zektrel.svg"),
  };
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    expected.push_back(tree.data("icons/hicolor/" + folder + "/apps/zektrel.png"));
    const QImage icon(QString::fromStdString(expected.back().string()));
    EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
  }
  for (const fs::path& path : expected) {
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
  }

  // The desktop's own tools accept every file and register the type.
  const CommandRun mime = RunCommand({"update-mime-database", tree.data("mime").string()});
  EXPECT_EQ(mime.status, 0) << mime.output;
  const std::string registered = ReadText(tree.data("mime/image/x-zektrel.xml"));
  EXPECT_NE(registered.find("*.zkt"), std::string::npos) << registered;
  EXPECT_NE(ReadText(tree.data("mime/magic")).find("image/x-zektrel"), std::string::npos);
  const CommandRun desktop = RunCommand(
      {"desktop-file-validate", tree.data(std::string("applications/") + kDesktopId + ".desktop")});
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "");
  // It opens every picture format and .zkt files.
  const std::string entry =
      ReadText(tree.data(std::string("applications/") + kDesktopId + ".desktop"));
  EXPECT_NE(
      entry.find(
          "\nMimeType=image/jpeg;image/bmp;image/png;image/gif;image/tiff;image/webp;image/heif;"
          "image/avif;image/x-zektrel;\n"),
      std::string::npos)
      << entry;
  const CommandRun appstream =
      RunCommand({"appstreamcli", "validate", "--no-net",
                  tree.data(std::string("metainfo/") + kDesktopId + ".metainfo.xml").string()});
  EXPECT_EQ(appstream.status, 0) << appstream.output;
}

// The installed programs, away from the build folder, take the modules installed beside them;
// a run loads the libraries of the formats it reads and no others: a JPEG neither Qt nor the
// HEIF and AVIF codecs, whose loading took longer than the conversion of a small photo.
TEST(InstallTree, InstalledZktReadsPicturesAsTheLibraryDoesLoadingOnlyTheirLibraries) {
  const InstalledTree tree;
  TempFolder folder;
  WriteJpeg(folder / "photo.jpg", 300, 200, 3);
  WritePicture(folder / "photo.png", 300, 200, 3);
  WritePicture(folder / "photo.bmp", 300, 200, 3);
  WriteFile(folder / "photo.heic", EncodeHeif(8, false, 160, 120));
  AvifPicture avif;
  avif.width = 160;
  avif.height = 120;
  WriteFile(folder / "photo.avif", EncodeAvif(avif));
  const struct {
    const char* name;
    std::vector<std::string> loaded;
    std::vector<std::string> notLoaded;
  } cases[] = {
      {"photo.jpg", {}, {"libQt6Gui", "libheif", "libavif", "libde265", "libdav1d"}},
      {"photo.png", {"libQt6Gui"}, {"libheif", "libavif"}},
      {"photo.bmp", {"libQt6Gui"}, {"libheif", "libavif"}},
      {"photo.heic", {"libheif", "libde265"}, {"libQt6Gui"}},
      {"photo.avif", {"libavif", "libdav1d"}, {"libQt6Gui"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = folder / c.name;
    const std::string output = folder / "photo.zkt";
    // The dynamic loader names every library it opens on standard error.
    const CommandRun run = RunCommand(
        {tree.bin("zkt").string(), "convert", picture, "-f", "-o", output}, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadBytes(output), LibraryZkt(picture, ConversionSettings{}));
    for (const std::string& library : c.loaded) {
      EXPECT_NE(run.output.find("file=" + library), std::string::npos) << library;
    }
    for (const std::string& library : c.notLoaded) {
      EXPECT_EQ(run.output.find("file=" + library), std::string::npos) << library;
    }
  }
}

// A copy of zkt away from its installation converts JPEGs without the modules, and the pictures
// the modules read with those of the prefix it was built for, or says which module it misses.
TEST(InstallTree, ACopyOfZktElsewhereReadsPicturesOrNamesTheModule) {
  const InstalledTree tree;
  TempFolder folder;
  const fs::path copy = folder / "elsewhere/zkt";
  fs::create_directories(copy.parent_path());
  fs::copy_file(tree.bin("zkt"), copy);
  const std::string jpeg = folder / "photo.jpg";
  WriteJpeg(jpeg, 300, 200, 3);
  const std::string output = folder / "photo.zkt";
  const CommandRun converted = RunCommand({copy.string(), "convert", jpeg, "-o", output});
  ASSERT_EQ(converted.status, 0) << converted.output;
  EXPECT_EQ(ReadBytes(output), LibraryZkt(jpeg, ConversionSettings{}));

  WritePicture(folder / "photo.png", 300, 200, 3);
  WriteFile(folder / "photo.heic", EncodeHeif(8, false, 160, 120));
  const struct {
    const char* name;
    const char* format;
    const char* module;
    const char* file;
  } cases[] = {
      {"photo.png", "PNG", "the Qt image module", "libzektrel_qt_image.so"},
      {"photo.heic", "HEIF", "the HEIF image module", "libzektrel_heif_image.so"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = folder / c.name;
    const std::string prefixModule = std::string(PREFIX_MODULES "/") + c.file;
    const CommandRun run = RunCommand({copy.string(), "convert", picture, "-f", "-o", output});
    if (run.status == 0) {
      EXPECT_TRUE(fs::exists(prefixModule));
      EXPECT_EQ(ReadBytes(output), LibraryZkt(picture, ConversionSettings{}));
      continue;
    }
    // Missing there, or (on a machine with an older installation) of another build.
    EXPECT_EQ(run.status, 1);
    const std::string places =
        (folder / (INSTALL_LIBDIR "/zektrel/" + std::string(c.file))) + ", " + prefixModule;
    EXPECT_TRUE(run.output.starts_with("zkt: " + picture + ": cannot read " + c.format +
                                       " pictures: " + c.module + " " + c.file +
                                       " is not installed with this program (looked for " + places))
        << run.output;
  }
}

// The entry's command, as the desktop runs it: %s the size asked for, %i the file, %o the PNG.
TEST(InstallTree, ThumbnailerMakesAPngOfTheAskedSize) {
  const InstalledTree tree;
  const std::string entry = ReadText(tree.data("thumbnailers/zektrel.thumbnailer"));
  std::smatch exec;
  // The leading line break ties the match to the start of a line, so a key such as TryExec isn't
  // taken for Exec. The match points into entry, which therefore has to outlive it.
  ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=([^\n]*)"))) << entry;
  EXPECT_NE(entry.find("\nMimeType=image/x-zektrel;"), std::string::npos) << entry;
  TempFolder folder;
  for (const int size : {128, 256, 512}) {
    SCOPED_TRACE(size);
    const std::string png = folder / ("thumb" + std::to_string(size) + ".png");
    // The command is split at white space and a field is replaced only where it is a whole word.
    // An entry with quoted arguments, or with a field inside a longer word, would need more than
    // this.
    std::istringstream words(exec[1].str());
    std::vector<std::string> argv;
    for (std::string word; words >> word;) {
      argv.push_back(word == "%s"   ? std::to_string(size)
                     : word == "%i" ? std::string(FIXTURE_ZKT)
                     : word == "%o" ? png
                                    : word);
    }
    // The desktop finds the program on its PATH: here, the installed one.
    ASSERT_FALSE(argv.empty());
    ASSERT_TRUE(fs::is_regular_file(tree.bin(argv[0]))) << argv[0];
    argv[0] = tree.bin(argv[0]).string();
    const CommandRun run = RunCommand(argv);
    ASSERT_EQ(run.status, 0) << run.output;
    const QImage thumbnail(QString::fromStdString(png), "PNG");
    // Multiplying before dividing keeps the integer result exact: 128 gives 88, 256 gives 176 and
    // 512 gives 352. Dividing 88 by 128 first would give 0.
    EXPECT_EQ(thumbnail.size(), QSize(size, size * 88 / 128));
  }
}

// The option names on each tagged paragraph of a manual section, or each line of a --help
// listing that starts with an option: "-a, --anchor VALUE" gives -a and --anchor.
void AddOptionNames(const std::string& line, std::set<std::string>& names) {
  std::istringstream words(line);
  // The first word without a dash ends the loop, so value names and descriptions are never taken
  // for options. A tagged paragraph that describes something else adds nothing.
  for (std::string word; words >> word && word.starts_with("-");) {
    std::istringstream parts(word);
    for (std::string name; std::getline(parts, name, ',');) {
      if (!name.empty()) names.insert(name);
    }
  }
}

// Options per section of a manual page: "" for OPTIONS, a command's name for its subsection.
std::map<std::string, std::set<std::string>> ManOptions(const std::string& roff) {
  std::map<std::string, std::set<std::string>> sections;
  std::istringstream lines(roff);
  std::string section, line;
  // True while the line before was .TP, since roff takes the line after that macro as the
  // paragraph's tag.
  bool tag = false;
  while (std::getline(lines, line)) {
    if (line.starts_with(".SS ")) {
      section = std::regex_replace(line.substr(4), std::regex(R"(\\-)"), "-");
      // Indexing alone creates the entry, so a command that documents no options still appears in
      // the result and is compared with its help.
      sections[section];
    } else if (line == ".SH OPTIONS") {
      sections[section];
    } else if (tag) {
      // Font changes go first, then the backslashes that are left: "\fB\-a\fR, \fB\-\-anchor\fR"
      // becomes "-a, --anchor". The section changes only at .SS, so later tagged paragraphs count
      // for the last subsection.
      AddOptionNames(std::regex_replace(line, std::regex(R"(\\f[BIR]|\\)"), ""), sections[section]);
    }
    tag = line == ".TP";
  }
  return sections;
}

std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // Exactly two spaces come before the dash, so a description line that is indented further and
    // happens to start with a dash is passed over.
    if (line.starts_with("  -")) AddOptionNames(line, names);
  }
  return names;
}

TEST(InstallTree, ManualPagesListTheOptionsOfHelp) {
  const InstalledTree tree;
  const auto zkt = ManOptions(ReadGzip(tree.man("zkt.1.gz")));
  const CommandRun help = RunCommand({tree.bin("zkt").string(), "--help"});
  ASSERT_EQ(help.status, 0) << help.output;
  std::set<std::string> commands;
  const std::string listed = help.output.substr(help.output.find("Subcommands:"));
  for (const auto& [section, options] : zkt) {
    if (section.empty()) continue;
    const std::size_t space = section.rfind(' ');
    if (space == std::string::npos) {
      commands.insert(section);
      EXPECT_NE(listed.find("\n  " + section + " "), std::string::npos) << section;
      continue;
    }
    // A command's command, such as "presets save", is listed by the help of its command.
    const CommandRun parent =
        RunCommand({tree.bin("zkt").string(), section.substr(0, space), "--help"});
    EXPECT_NE(parent.output.find("\n  " + section.substr(space + 1) + " "), std::string::npos)
        << section;
  }
  std::istringstream lines(listed);
  std::size_t entries = 0;
  for (std::string line; std::getline(lines, line);) entries += line.starts_with("  ");
  EXPECT_EQ(entries, commands.size()) << listed;
  EXPECT_GE(commands.size(), 4u);
  for (const auto& [section, options] : zkt) {
    SCOPED_TRACE("zkt " + section);
    std::vector<std::string> argv = {tree.bin("zkt").string()};
    std::istringstream words(section);
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back("--help");
    const CommandRun run = RunCommand(argv);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(options, HelpOptions(run.output));
    EXPECT_TRUE(options.contains("--help"));
  }

  // The window program answers --help and --version with no display at all.
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  const CommandRun window = RunCommand({tree.bin("zektrel").string(), "--help"}, noDisplay);
  ASSERT_EQ(window.status, 0) << window.output;
  const auto zektrel = ManOptions(ReadGzip(tree.man("zektrel.1.gz")));
  ASSERT_EQ(zektrel.size(), 1u);
  EXPECT_EQ(zektrel.at(""), HelpOptions(window.output));
  const CommandRun version = RunCommand({tree.bin("zektrel").string(), "--version"}, noDisplay);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "zektrel " ZEKTREL_VERSION "\n");
}

// zkt's manual describes every choice from its table, says the rules of its outputs and shows
// examples; names are never hyphenated at a line's end.
TEST(InstallTree, ManualPageDescribesTheChoicesAndGivesExamples) {
  const InstalledTree tree;
  const std::string roff = ReadGzip(tree.man("zkt.1.gz"));
  EXPECT_NE(roff.find("\n.nh\n"), std::string::npos);
  for (const char* section :
       {".SH HOW GRAY BECOMES FOUR LEVELS (-l, --levels)\n",
        ".SH WHERE THE PICTURE IS CROPPED (-a, --anchor)\n", ".SH OUTPUTS\n", ".SH EXAMPLES\n"}) {
    EXPECT_NE(roff.find(section), std::string::npos) << section;
  }
  ForEachSettingTable([&](const auto& table) {
    for (const auto& row : table.rows) {
      std::string name = std::regex_replace(std::string(row.label.name), std::regex("-"), "\\-");
      const std::string term =
          "\\fB" + name + " (" + std::to_string(table.Position(row.value)) + ")";
      EXPECT_NE(roff.find(term), std::string::npos) << term;
      EXPECT_NE(roff.find(std::string(row.label.summary)), std::string::npos) << row.label.name;
    }
  });
  EXPECT_NE(roff.find("\\fBzkt convert photo.jpg\\fR"), std::string::npos);
}

// What bash's completion of zkt offers for `line` (Tab at its end), sorted, in `folder`.
std::string BashCompletions(const InstalledTree& tree, const fs::path& folder,
                            const std::string& line,
                            const std::vector<std::string>& environment = {}) {
  const std::string script = tree.data("bash-completion/completions/zkt").string();
  const std::string program =
      "source /usr/share/bash-completion/bash_completion && source '" + script + "' && cd '" +
      folder.string() + "' && COMP_LINE='" + line +
      "' && COMP_POINT=${#COMP_LINE} && read -ra COMP_WORDS <<< \"$COMP_LINE\" && "
      "{ [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); true; } && "
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _zkt && printf '%s\\n' \"${COMPREPLY[@]}\" | "
      "sort";
  const CommandRun run = RunCommand({"bash", "-c", program}, environment);
  EXPECT_EQ(run.status, 0) << run.output;
  return run.output;
}

// Completion offers an option's named values and, for a file argument, the files it takes.
TEST(InstallTree, CompletionOffersNamedValuesAndFilesByExtension) {
  const InstalledTree tree;
  TempFolder folder;
  for (const char* name : {"a.jpg", "b.PNG", "c.zkt", "d.txt"}) WriteBytes(folder / name, "");
  const auto complete = [&](const std::string& line) {
    return BashCompletions(tree, folder.Root(), line);
  };
  EXPECT_EQ(complete("zkt "), "convert\nexport\ninfo\npresets\ntext\n");
  EXPECT_EQ(complete("zkt presets "), "save\n");
  EXPECT_EQ(complete("zkt convert --anchor "), "bottom-right\ncenter\ntop-left\n");
  EXPECT_EQ(complete("zkt convert -l d"), "dither\n");
  EXPECT_EQ(complete("zkt convert --fit --pad "), "black\nwhite\n");    // or a number, not "0..255"
  EXPECT_EQ(complete("zkt convert --auto-levels "), "a.jpg\nb.PNG\n");  // the value may be left off
  EXPECT_EQ(complete("zkt convert "), "a.jpg\nb.PNG\n");
  EXPECT_EQ(complete("zkt info "), "c.zkt\n");
  EXPECT_NE(complete("zkt export --s"), "");

  const CommandRun zsh =
      RunCommand({"zsh", "-n", tree.data("zsh/vendor-completions/_zkt").string()});
  EXPECT_EQ(zsh.status, 0) << zsh.output;
}

// `presets save` completes convert's setting options, and wherever a preset's name goes the
// presets saved are offered (a name with a space quoted as it must be typed), in bash and in
// zsh's own line editor.
TEST(InstallTree, CompletionOffersPresetsSaveOptionsAndThePresetsNames) {
  const InstalledTree tree;
  TempFolder folder;
  const std::vector<std::string> environment = {
      "XDG_CONFIG_HOME=" + (folder / "config"),
      "PATH=" + tree.bin("zkt").parent_path().string() + ":" + std::getenv("PATH")};
  for (const char* name : {"夜", "day one"}) {
    const CommandRun saved = RunCommand(
        {tree.bin("zkt").string(), "presets", "save", name, "-l", "atkinson"}, environment);
    ASSERT_EQ(saved.status, 0) << saved.output;
  }
  // zsh lists in the order of the definition; the names are the presets' own order.
  const auto zsh = [&](const std::string& line) {
    const CommandRun run = RunCommand(
        {"zsh", ZSH_COMPLETE, tree.data("zsh/vendor-completions").string(), line}, environment);
    EXPECT_EQ(run.status, 0) << line << ": " << run.output;
    return run.output;
  };
  const auto bash = [&](const std::string& line) {
    return BashCompletions(tree, folder.Root(), line, environment);
  };
  struct Case {
    std::string line;
    std::string zsh;
    std::string bash;  // sorted
  };
  const Case cases[] = {
      {"zkt presets ", "save\n", "save\n"},
      {"zkt presets save --ga", "--gamma\n", "--gamma\n"},
      {"zkt presets save -l at", "atkinson\n", "atkinson\n"},
      {"zkt presets save --fit --pad ", "white\nblack\n", "black\nwhite\n"},
      {"zkt presets save ", "day\\ one\n夜\n", "day\\ one\n夜\n"},  // one to replace
      {"zkt presets save new --preset ", "day\\ one\n夜\n", "day\\ one\n夜\n"},
      {"zkt convert --preset ", "day\\ one\n夜\n", "day\\ one\n夜\n"},
      {"zkt convert --preset d", "day\\ one\n", "day\\ one\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zsh(c.line), c.zsh) << c.line;
    EXPECT_EQ(bash(c.line), c.bash) << c.line;
  }
}

}  // namespace
}  // namespace zektrel::test
