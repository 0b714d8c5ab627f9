#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"

namespace zektrel {

// One field per setting of `zkt convert`, named after its flag.
struct ConvertOptions {
  std::vector<std::string> inputs;        // INPUT...
  std::string output;                     // -o: the output folder, or the output file of one input
  ConversionSettings settings;            // -a, -g, -l, -b
  bool autoOrient = true;                 // --no-auto-orient: the stored pixels, unturned
  Turn rotate;                            // --rotate, after the picture's own orientation
  Turn flip;                              // --flip, after the rotation
  Framing framing;                        // --crop, --fit, --pad, --no-enlarge (its turn unused)
  std::optional<std::string> textFile;    // -t: UTF-8 text file, "-" for standard input
  std::optional<std::string> substitute;  // --substitute: for what Shift-JIS cannot hold
  bool keepText = true;                   // --no-text: drop the text of a .zkt file converted again
  std::uint32_t seed = 0;                 // --seed: first state of every input's dither generator
  bool preview = false;                   // --preview
  std::string previewFolder;              // --preview-dir: the previews' folder
  bool previewOnly = false;               // --preview-only: the preview alone, no .zkt file
  int scale = 1;                          // --scale
  bool force = false;                     // -f
  bool recursive = false;                 // -r: a folder's pictures (by content), all the way down
  int jobs = 1;                           // -j
  std::int64_t maxMemory = 0;             // --max-memory: bytes the running jobs may need; 0: a
                                          // fair share of the memory available
  bool quiet = false;                     // -q
  bool strict = false;                    // --strict: a warning about damaged input fails the file
};

}  // namespace zektrel
