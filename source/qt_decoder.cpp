#include "source/qt_decoder.h"

#include "source/file_bytes.h"
#include "source/source_formats.h"

namespace zektrel {

SourceEstimate EstimateWithQt(const SourceFile& file, const QtReading& reading) {
  const BitmapHeader header = reading.check(file);
  return {header.width, header.height, header.bytes, header.bytes};
}

// The declared size is checked against the file before Qt reads the same open file.
std::unique_ptr<SourcePicture::Impl> LoadWithQt(const SourceFile& file, const SourceFormat& format,
                                                const QtReading& reading) {
  const BitmapHeader header = reading.check(file);
  SourceBitmap bitmap = ReadQtBitmap(file.Descriptor(), reading, format.name);
  // The header's own warning says more than what Qt says about it.
  if (header.warning) bitmap.warning = header.warning;
  const Turn orientation =
      reading.orientation != nullptr ? reading.orientation(file.Descriptor()) : kUnturned;
  return HeldBitmap(std::move(bitmap), orientation);
}

}  // namespace zektrel
