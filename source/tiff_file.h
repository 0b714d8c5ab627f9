#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zektrel {

class SourceFile;

// A TIFF file's first page as libtiff reads it from the open file (at offsets of its own, so the
// file's position is left alone). libtiff's first error and first warning are kept for reasons.
class TiffFile {
 public:
  explicit TiffFile(const SourceFile& file);  // throws SourceLoadError: "damaged TIFF (…)"
  ~TiffFile();
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* get() const { return tiff_; }
  // libtiff's first error, or `otherwise` when it gave none.
  std::string Error(const char* otherwise) const;
  const std::string& Warning() const;

  struct Input;

 private:
  std::unique_ptr<Input> input_;
  TIFF* tiff_ = nullptr;
};

// The fields of the first page the reading is chosen by.
struct TiffPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 1;
  std::uint16_t samples = 1;
  std::uint16_t photometric = 0;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t planes = PLANARCONFIG_CONTIG;
  std::uint16_t inks = INKSET_CMYK;
  std::uint16_t extraSamples = 0;
  std::uint16_t firstExtraKind = EXTRASAMPLE_UNSPECIFIED;
};
TiffPage ReadTiffPage(const TiffFile& tiff);

}  // namespace zektrel
