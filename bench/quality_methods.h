#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"

namespace zektrel {

// A level method as the quality benchmark runs it: the default settings with that method.
struct QualityMethod {
  std::string name;
  std::function<LevelImage(const RgbView&)> convert;
};

std::vector<QualityMethod> QualityMethods();

}  // namespace zektrel
