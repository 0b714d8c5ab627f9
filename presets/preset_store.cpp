/*
 * Keeps each preset as its own TOML file, turning a name into a path and leaving the text to
 * PresetText and ParsePreset. Loading, saving and the existence check put the name through
 * PresetNameFaultOf before building a path, so a name with a slash never reaches the disk. Loading
 * and saving report filesystem errors as PresetError; listing and the existence check swallow
 * them.
 */
#include "presets/preset_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "datafile/replace_file.h"

namespace zektrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".toml";
// A preset is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxPresetBytes = 64 * 1024;

std::string PathOf(const std::string& name) {
  return PresetFolder() + "/" + name + std::string(kExtension);
}

std::string Described(const std::error_code& error) { return error.message(); }

}  // namespace

std::string PresetFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty value falls through to HOME, so the folder never depends on the working
  // directory.
  if (config && config[0] == '/') return std::string(config) + "/zektrel/presets";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/zektrel/presets";
  throw PresetError("~/.config/zektrel/presets", "HOME is not set");
}

std::optional<PresetNameFault> PresetNameFaultOf(const std::string& name) {
  if (name.empty()) return PresetNameFault::Empty;
  if (name.find('/') != std::string::npos) return PresetNameFault::Slash;
  if (name.front() == '.') return PresetNameFault::Dot;
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return PresetNameFault::Control;
  }
  if (name.size() > kMaxPresetNameBytes) return PresetNameFault::TooLong;
  return std::nullopt;
}

std::vector<std::string> PresetNames() {
  std::vector<std::string> names;
  std::error_code error;
  // A missing folder sets the error and gives an empty list; an error midway ends the loop with
  // the names found so far.
  for (fs::directory_iterator it(PresetFolder(), error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code kind;
    // Only the last extension goes, so "a.b.toml" is listed as "a.b"; names that LoadPreset would
    // turn away are left out.
    if (path.extension() == kExtension && it->is_regular_file(kind) &&
        !PresetNameFaultOf(path.stem().string())) {
      names.push_back(path.stem().string());
    }
  }
  std::ranges::sort(names);
  return names;
}

bool PresetExists(const std::string& name) {
  std::error_code error;
  return !PresetNameFaultOf(name) && fs::exists(PathOf(name), error);
}

std::optional<Preset> LoadPreset(const std::string& name) {
  if (PresetNameFaultOf(name)) return std::nullopt;
  const std::string path = PathOf(name);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before the error, which status() may also set for a missing file.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (error) throw PresetError(path, Described(error));
  if (status.type() != fs::file_type::regular) throw PresetError(path, "not a plain file");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) throw PresetError(path, Described(error));
  // Checked before the whole file is read into memory; exactly 65536 bytes still passes.
  if (size > kMaxPresetBytes) throw PresetError(path, "too large for a preset");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PresetError(path, std::generic_category().message(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParsePreset(text, path);
}

void SavePreset(const std::string& name, const Preset& preset) {
  // A faulty name is the caller's mistake, hence not a PresetError.
  if (PresetNameFaultOf(name)) throw std::invalid_argument("not a preset's name: " + name);
  const std::string folder = PresetFolder();
  const std::string path = PathOf(name);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw PresetError(folder, Described(error));
  try {
    ReplaceFile(path, PresetText(preset), Existing::Replace);
  } catch (const FileWriteError& failure) {
    throw PresetError(path, Described(failure.code()));
  }
}

}  // namespace zektrel
