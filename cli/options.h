#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/convert_options.h"

namespace zektrel {

struct InfoOptions {
  std::vector<std::string> files;
};

struct ExportOptions {
  std::vector<std::string> files;
  std::string output;  // -o: as convert's; empty: each file's path with the extension .png
  int scale = 1;       // --scale
  int size = 0;        // --size: the PNG's width; 0: 128 x scale
  bool force = false;  // -f
};

struct TextOptions {
  std::string file;
  std::optional<std::string> setFrom;     // --set: UTF-8 text file, "-" for standard input
  bool clear = false;                     // --clear
  std::optional<std::string> substitute;  // --substitute
};

// `zkt presets` lists the presets; `zkt presets save NAME` saves the look its options describe.
struct PresetsOptions {
  std::string name;     // save's NAME
  bool force = false;   // -f: replace a preset of that name
  ConvertOptions look;  // the settings options, as zkt convert takes them
};

}  // namespace zektrel
