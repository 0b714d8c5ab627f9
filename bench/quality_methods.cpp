/*
 * Builds the list of named conversions to be scored: first each row of the level method table with
 * otherwise default settings, then a few methods again with one light setting changed. Each entry
 * holds its own settings and converts a whole picture when called.
 */
#include "bench/quality_methods.h"

#include "engine/convert.h"
#include "engine/setting_tables.h"

namespace zektrel {
namespace {

QualityMethod Method(std::string name, ConversionSettings settings) {
  // The settings are captured by value, as the caller's copy is gone when the conversion runs. A
  // new DitherGenerator per call keeps one picture's result independent of those converted before.
  return {std::move(name), [settings](const RgbView& source) {
            LevelImage output;
            DitherGenerator dither;
            ConvertImage(source, settings, output, dither);
            return output;
          }};
}

ConversionSettings With(LevelMethod method) {
  ConversionSettings settings;
  settings.levelMethod = method;
  return settings;
}

}  // namespace

std::vector<QualityMethod> QualityMethods() {
  std::vector<QualityMethod> methods;
  for (const LevelMethodRow& row : kLevelMethods.rows) {
    methods.push_back(Method(std::string(row.label.name), With(row.value)));
  }
  // What common tools do (the code values themselves), and the light averaged in the first pass.
  for (const LevelMethod method : {LevelMethod::FloydSteinberg, LevelMethod::Bayer8}) {
    ConversionSettings codes = With(method);
    codes.linear = false;
    methods.push_back(
        Method(std::string(kLevelMethods.RowOf(method).label.name) + " --no-linear", codes));
  }
  // These repeat methods already listed, so the suffix tells the entries apart.
  for (const LevelMethod method :
       {LevelMethod::FloydSteinberg, LevelMethod::BlueNoise, LevelMethod::Optimized}) {
    ConversionSettings light = With(method);
    light.linearReduce = true;
    methods.push_back(
        Method(std::string(kLevelMethods.RowOf(method).label.name) + " --linear-reduce", light));
  }
  return methods;
}

}  // namespace zektrel
