// A BMP file of any bytes, loaded, turned into pixels and converted with the settings that
// the input's first two bytes choose.
#include <cstddef>
#include <cstdint>

#include "fuzz/source_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zektrel::fuzz::RunPictureInput(data, size, zektrel::SourceFormatNamed("BMP"));
  return 0;
}
