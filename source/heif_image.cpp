// The HEIF and AVIF rows of the source formats: the file's bytes read here, the picture read by
// the HEIF image module, loaded with the first such file.
#include "source/heif_image.h"

#include <memory>
#include <span>
#include <string>

#include "source/file_bytes.h"
#include "source/heif_image_api.h"
#include "source/image_module.h"
#include "source/iso_brands.h"
#include "source/source_bitmap.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

// An AVIF file names the general brands too.
bool IsHeif(std::span<const std::uint8_t> head) {
  // The general brands count only without an AVIF brand, so a file naming both mif1 and an AVIF
  // brand is left to kAvifDecoder.
  return HasBrand(head, {"heic", "heix", "heim", "heis", "hevc", "hevx"}) ||
         (HasBrand(head, {"mif1", "msf1"}) && !HasAvifBrand(head));
}

// Throws ImageModuleError.
const ZektrelHeifImageApi& LoadedModule() {
  // Loaded once and shared by all callers. If loading throws, the static stays uninitialised and
  // the next call tries again.
  static const ZektrelHeifImageApi& api =
      LoadImageModule<ZektrelHeifImageApi>({"the HEIF image module", ZEKTREL_HEIF_IMAGE_MODULE,
                                            "ZektrelHeifImage", ZEKTREL_HEIF_IMAGE_INTERFACE});
  return api;
}

const ZektrelHeifImageApi& Module(const SourceFormat& format) {
  try {
    return LoadedModule();
  } catch (const ImageModuleError& error) {
    ThrowNoReader(format.name, error);
  }
}

// The kind is a template argument, so that each row of the table gets a plain function pointer
// with its kind built in.
template <ZektrelHeifKind kKind>
SourceEstimate Estimate(const SourceFile& file, const SourceFormat& format) {
  // The module comes first: without it the call fails before the file is read into memory.
  const ZektrelHeifImageApi& module = Module(format);
  const FileBytes bytes = ReadFileBytes(file);
  ZektrelHeifSize size{};
  ZektrelModuleMessage message{};
  if (module.estimate(kKind, bytes.data.get(), bytes.size, file.Size(), &size, &message) == 0) {
    ThrowModuleFailure(message);
  }
  // The file's bytes stay in memory while the module decodes, so they add to its cost: 112,194,304
  // bytes for the decoding and a file of 2,000,000 make 114,194,304.
  const std::int64_t most = size.costBytes + file.Size();
  return {size.width, size.height, most, most};
}

template <ZektrelHeifKind kKind>
std::unique_ptr<SourcePicture::Impl> Load(const SourceFile& file, const SourceFormat& format,
                                          CoreShare share) {
  const ZektrelHeifImageApi& module = Module(format);
  const FileBytes bytes = ReadFileBytes(file);
  ZektrelHeifPicture picture{};
  ZektrelModuleMessage message{};
  if (module.load(kKind, bytes.data.get(), bytes.size, file.Size(), share.cores, &picture,
                  &message) == 0) {
    ThrowModuleFailure(message);
  }
  const Turn orientation{picture.transpose != 0, picture.mirrorX != 0, picture.mirrorY != 0};
  // The bitmap goes with the module's own release function, so what the module allocated is also
  // freed by it. The file's bytes are freed on return.
  return HeldBitmap(ModuleBitmap(picture.bitmap, module.releaseBitmap), orientation);
}

}  // namespace

void PrepareHeifImage() {
  try {
    LoadedModule();
  } catch (const ImageModuleError&) {
    // left for the files' reading to report
  }
}

const SourceDecoder kHeifDecoder{&IsHeif, &Estimate<ZEKTREL_HEIF_HEVC>, &Load<ZEKTREL_HEIF_HEVC>,
                                 false};
const SourceDecoder kAvifDecoder{&HasAvifBrand, &Estimate<ZEKTREL_HEIF_AV1>,
                                 &Load<ZEKTREL_HEIF_AV1>, false};

}  // namespace zektrel
