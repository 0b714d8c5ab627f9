/*
 * Serves a bitmap that is already decoded as a picture: HeldBitmap moves it in with its turn, and
 * size, pixels and warning are then answered from it.
 */
#include <utility>

#include "source/source_bitmap.h"

namespace zektrel {
namespace {

class BitmapPicture final : public SourcePicture::Impl {
 public:
  explicit BitmapPicture(SourceBitmap bitmap) : bitmap_(std::move(bitmap)) {}
  int Width() const override { return bitmap_.width; }
  int Height() const override { return bitmap_.height; }
  // Nothing is left to decode, so the progress argument goes unused; bitmap_ keeps the rows.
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

}  // namespace zektrel
