// The rows of kSourceFormats whose readers need a library the module is built without (libtiff,
// libwebp, libheif, libavif): no file is taken for one of them here, so the page hands such a
// file to the browser, which reads WebP and AVIF itself (and neither TIFF nor HEIF), as any
// other picture of no source format.
#include <cstdint>
#include <span>

#include "source/source_decoder.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

constexpr SourceDecoder kLeftToTheBrowser{[](std::span<const std::uint8_t>) { return false; },
                                          nullptr, nullptr, false};

}  // namespace

const SourceDecoder kTiffDecoder = kLeftToTheBrowser;
const SourceDecoder kWebpDecoder = kLeftToTheBrowser;
const SourceDecoder kHeifDecoder = kLeftToTheBrowser;
const SourceDecoder kAvifDecoder = kLeftToTheBrowser;

}  // namespace zektrel
