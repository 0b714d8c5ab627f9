// A file of any bytes named as the source format ZEKTREL_FUZZ_FORMAT (a row of the table; the
// build makes one target per row), loaded, turned into pixels and converted with the settings
// that the input's first two bytes choose.
#include <cstddef>
#include <cstdint>

#include "fuzz/source_input.h"
#include "source/heif_image.h"
#include "source/qt_image.h"
#include "source/source_formats.h"

// libFuzzer counts the coverage of the code loaded before it starts, so the readers' modules are
// loaded here rather than by the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zektrel::PrepareQtImage();
  zektrel::PrepareHeifImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zektrel::SourceFormat& format = zektrel::SourceFormatNamed(ZEKTREL_FUZZ_FORMAT);
  zektrel::fuzz::RunPictureInput(data, size, format);
  return 0;
}
