#include <cstdlib>
#include <utility>

#include "source/pixel_memory.h"
#include "source/source_bitmap.h"

namespace zektrel {
namespace {

class BitmapPicture final : public SourcePicture::Impl {
 public:
  explicit BitmapPicture(SourceBitmap bitmap) : bitmap_(std::move(bitmap)) {}
  int Width() const override { return bitmap_.width; }
  int Height() const override { return bitmap_.height; }
  SourcePixels Pixels(DecodeProgress*) override {
    return {RgbView(bitmap_.width, bitmap_.height, bitmap_.stride, bitmap_.pixels), std::nullopt};
  }
  std::optional<PictureReason> DecoderWarning() const override { return bitmap_.warning; }

 private:
  SourceBitmap bitmap_;
};

}  // namespace

std::unique_ptr<SourcePicture::Impl> HeldBitmap(SourceBitmap bitmap, Turn orientation) {
  auto picture = std::make_unique<BitmapPicture>(std::move(bitmap));
  picture->orientation = orientation;
  return picture;
}

SourceBitmap NewBitmap(int width, int height) {
  SourceBitmap bitmap;
  bitmap.stride = 3 * static_cast<std::ptrdiff_t>(width);
  const auto bytes = static_cast<std::size_t>(bitmap.stride) * static_cast<std::size_t>(height);
  auto* pixels = AllocateLarge(bytes > 0 ? bytes : 1);
  if (pixels == nullptr) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  bitmap.owner = {pixels, [](void* p) { std::free(p); }};
  bitmap.pixels = pixels;
  bitmap.width = width;
  bitmap.height = height;
  return bitmap;
}

}  // namespace zektrel
