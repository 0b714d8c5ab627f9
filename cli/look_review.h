#pragma once

#include <cstdint>
#include <ostream>

#include "engine/frame.h"
#include "engine/settings.h"

namespace zektrel {

// The engine's one review of the look the options give, as every command taking them makes it:
// refused settings throw UsageError, and each setting without effect with the chosen level
// method or framing is a warning line on `err`.
void ReviewLook(std::ostream& err, const ConversionSettings& settings, const Framing& framing,
                std::uint32_t seed = 0);

}  // namespace zektrel
