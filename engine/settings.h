#pragma once

#include "engine/diffusion.h"
#include "engine/display.h"
#include "engine/tone.h"

namespace zektrel {

// The choices of a conversion. Each value's names, captions and pass are its row in
// engine/setting_tables.h; the values themselves mean nothing outside the engine.
enum class Anchor { Center, TopLeft, BottomRight };
enum class GrayMethod { Luminance, Mean };
enum class LevelMethod {
  Uniform,
  MaxMin,
  Dither,
  Nearest,
  FloydSteinberg,
  Atkinson,
  Jarvis,
  Stucki,
  SierraLite,
  Bayer4,
  Bayer8,
  BlueNoise,
  Optimized,
};

// The settings beside the tone and the first pass that a level method reads: the display model,
// light or codes, the diffusion's strength and direction, the dither generator (its seed). A
// setting a method does not read changes nothing of its result.
struct MethodReads {
  bool display = false;
  bool linear = false;
  bool diffusion = false;
  bool generator = false;
};

struct ConversionSettings {
  Anchor anchor = Anchor::Center;  // where the window sits on a source longer than 16 : 11
  GrayMethod grayMethod = GrayMethod::Luminance;
  LevelMethod levelMethod = LevelMethod::Uniform;
  int brightness = 100;  // percent, 0 .. 200
  // What the methods after the first three use: the screen's grays, light or code values, how
  // errors are diffused.
  DisplayModel display{};
  bool linear = true;  // --no-linear: compare and diffuse code values instead of light
  DiffusionOptions diffusion{};
  // For every method, all neutral by default.
  ToneSettings tone{};
  bool linearReduce = false;  // --linear-reduce: the first pass averages light

  bool operator==(const ConversionSettings&) const = default;
};

}  // namespace zektrel
