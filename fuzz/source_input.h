#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/settings.h"
#include "source/source_formats.h"

namespace zektrel::fuzz {

// The first two bytes of every picture input choose the conversion: byte 0 one combination of
// the setting tables' rows (modulo their number; with three anchors and two gray methods,
// anchor + 3 x gray method + 6 x level method, as rows' positions) and, in what is left over
// above them, one of four sets of adjustments (the first all neutral); byte 1 the brightness
// (modulo 201).
inline constexpr std::size_t kSettingsBytes = 2;
ConversionSettings SettingsFrom(const std::uint8_t* data);
// The two bytes that SettingsFrom reads back as `settings` (its adjustments neutral), for making
// seeds.
std::string SettingsBytes(const ConversionSettings& settings);

// Loads the rest of the input as a file named "picture" with the format's first extension,
// turns it into pixels and converts them, as the window and zkt do. Aborts on any broken promise of
// the source and engine contracts; load, decode and conversion errors are the expected answers.
void RunPictureInput(const std::uint8_t* data, std::size_t size, const SourceFormat& format);

}  // namespace zektrel::fuzz
