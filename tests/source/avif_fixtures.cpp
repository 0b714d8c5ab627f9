/*
 * Draws a synthetic picture in memory and encodes it with libavif, giving tests AVIF bytes with a
 * chosen size, depth, alpha, orientation and Exif block. The pixels are 8-bit RGB or RGBA,
 * converted to 4:2:0 YUV at the requested depth; the transforms and Exif are attached to the image
 * before the encoder writes it.
 */
#include "tests/source/avif_fixtures.h"

#include <avif/avif.h>
#include <gtest/gtest.h>

namespace zektrel::test {

std::vector<std::uint8_t> EncodeAvif(const AvifPicture& picture) {
  const int w = picture.width, h = picture.height;
  avifImage* image = avifImageCreate(w, h, picture.depth, AVIF_PIXEL_FORMAT_YUV420);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = picture.alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.depth = 8;
  const int channels = picture.alpha ? 4 : 3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(channels) * w * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = pixels.data() + static_cast<std::size_t>(channels) * (w * y + x);
      // The top left quarter by each side is 250; elsewhere the ramp wraps at 256, so x = 100
      // gives 600, stored as 88.
      p[0] = static_cast<std::uint8_t>(4 * x < w && 4 * y < h ? 250 : 6 * x);
      p[1] = static_cast<std::uint8_t>(10 * y);
      p[2] = static_cast<std::uint8_t>(4 * x > 3 * w ? 200 : 20);
      // Opacity rises from 0 at the left edge; at width 160 the last column gets 253.
      if (picture.alpha) p[3] = static_cast<std::uint8_t>(255 * x / w);
    }
  }
  rgb.pixels = pixels.data();
  rgb.rowBytes = static_cast<std::uint32_t>(channels * w);
  EXPECT_EQ(avifImageRGBToYUV(image, &rgb), AVIF_RESULT_OK);
  // A negative value leaves the property out, while 0 still writes it.
  if (picture.angle >= 0) {
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = static_cast<std::uint8_t>(picture.angle);
  }
  if (picture.mode >= 0) {
    image->transformFlags |= AVIF_TRANSFORM_IMIR;
    image->imir.mode = static_cast<std::uint8_t>(picture.mode);
  }
  if (!picture.exif.empty()) {
    // Set as it is: avifImageSetMetadataExif would write boxes of its orientation.
    avifRWDataSet(&image->exif, reinterpret_cast<const std::uint8_t*>(picture.exif.data()),
                  picture.exif.size());
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData output = AVIF_DATA_EMPTY;
  EXPECT_EQ(avifEncoderWrite(encoder, image, &output), AVIF_RESULT_OK);
  // Copied out first, because avifRWDataFree releases the buffer.
  std::vector<std::uint8_t> bytes(output.data, output.data + output.size);
  avifRWDataFree(&output);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

}  // namespace zektrel::test
