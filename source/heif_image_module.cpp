// The HEIF image module: the HEIF and AVIF readers behind the plain interface of
// source/heif_image_api.h.
#include <new>
#include <span>
#include <utility>

#include "source/heif_image_api.h"
#include "source/heif_readers.h"

namespace zektrel {
namespace {

// The call, or the reason it failed as the message.
template <typename Call>
int Reported(ZektrelModuleMessage* message, Call call) {
  try {
    call();
    return 1;
  } catch (const SourceLoadError& error) {
    // The fault's kind crosses the interface as an int, which ThrowModuleFailure casts back to
    // PictureFault. The message is written only on failure, so after a result of 1 it says
    // nothing.
    message->fault = static_cast<int>(error.fault());
    PutModuleMessage(error.what(), message);
  } catch (const std::bad_alloc&) {
    message->fault = static_cast<int>(PictureFault::OutOfMemory);
    PutModuleMessage("not enough memory to load the picture", message);
  }
  return 0;
}

// A kind other than ZEKTREL_HEIF_AV1 is read as HEIF. When the reader throws, *estimate keeps its
// old value.
int Estimate(ZektrelHeifKind kind, const std::uint8_t* bytes, std::size_t size,
             std::int64_t fileBytes, ZektrelHeifSize* estimate, ZektrelModuleMessage* message) {
  return Reported(message, [&] {
    const HeifFileBytes file{{bytes, size}, fileBytes};
    *estimate = kind == ZEKTREL_HEIF_AV1 ? EstimateAvif(file) : EstimateHeif(file);
  });
}

int Load(ZektrelHeifKind kind, const std::uint8_t* bytes, std::size_t size, std::int64_t fileBytes,
         int cores, ZektrelHeifPicture* picture, ZektrelModuleMessage* message) {
  return Reported(message, [&] {
    const HeifFileBytes file{{bytes, size}, fileBytes};
    HeifPicture read = kind == ZEKTREL_HEIF_AV1 ? LoadAvif(file, cores) : LoadHeif(file, cores);
    const SourceBitmap& bitmap = read.bitmap;
    // `bitmap` refers to read.bitmap, so its values are copied before the move below may empty it.
    // The owner stays null until the allocation succeeds; if that throws, `read` still frees the
    // picture.
    picture->bitmap = {bitmap.width, bitmap.height, bitmap.stride, bitmap.pixels, nullptr};
    picture->transpose = read.orientation.transpose;
    picture->mirrorX = read.orientation.mirrorX;
    picture->mirrorY = read.orientation.mirrorY;
    picture->bitmap.owner = new SourceBitmap(std::move(read.bitmap));
  });
}

// The owner is the SourceBitmap that Load allocated, deleted by the module that made it; null does
// nothing.
void ReleaseBitmap(void* owner) { delete static_cast<SourceBitmap*>(owner); }

}  // namespace
}  // namespace zektrel

extern "C" __attribute__((visibility("default"))) const ZektrelHeifImageApi* ZektrelHeifImage() {
  // Built on the first call and kept in the module, so the pointer holds while the module stays
  // loaded.
  static const ZektrelHeifImageApi api{ZEKTREL_HEIF_IMAGE_INTERFACE, zektrel::Estimate,
                                       zektrel::Load, zektrel::ReleaseBitmap};
  return &api;
}
