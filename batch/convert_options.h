#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings.h"

namespace zektrel {

// One field per setting of `zkt convert`, named after its flag.
struct ConvertOptions {
  std::vector<std::string> inputs;      // INPUT...
  std::string output;                   // -o: the output folder, or the output file of one input
  ConversionSettings settings;          // -a, -g, -l, -b
  std::optional<std::string> textFile;  // -t: UTF-8 text file, "-" for standard input
  std::uint32_t seed = 0;               // --seed: first state of every input's dither generator
  bool preview = false;                 // --preview
  int scale = 1;                        // --scale
  bool force = false;                   // -f
  int jobs = 1;                         // -j
  bool quiet = false;                   // -q
};

}  // namespace zektrel
