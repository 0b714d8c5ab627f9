/*
 * Computes an RGB picture row by row and feeds each row straight to libjpeg, so the whole bitmap
 * is never held. The noise state runs on from pixel to pixel and starts from a constant, so equal
 * sizes give equal pictures.
 */
#include "bench/photo_jpeg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "source/libjpeg.h"

namespace zektrel::bench {

std::vector<std::uint8_t> PhotoLikeJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);  // 4:2:0
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);

  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  std::uint32_t noise = 12345;
  while (cinfo.next_scanline < cinfo.image_height) {
    const double v = static_cast<double>(cinfo.next_scanline) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double light = 0.5 + 0.35 * std::sin(3.1 * u + 1.7 * v) * std::cos(2.3 * v - u);
      // The waves are tied to u and v, not to pixels: about 65 cycles span the width at any size,
      // so a larger picture has smoother detail per pixel.
      const double texture = 0.12 * std::sin(u * 410 + std::sin(v * 37) * 6) *
                             std::sin(v * 290 + std::cos(u * 23) * 5);
      noise = noise * 1664525u + 1013904223u;
      // Uses the top byte because the low bits of such a generator repeat after short periods. The
      // first pixel's state is 87628868, its top byte 5, and its grain about -0.029.
      const double grain = (static_cast<double>(noise >> 24) - 128) / 128 * 0.03;
      const double base = light + texture + grain;
      const double tint[3] = {1.05, 0.95 + 0.1 * v, 0.8 + 0.3 * u};
      for (int c = 0; c < 3; ++c) {
        const double value = 255 * base * tint[c];
        // Clamping is needed: base comes close to 1 and the last tint close to 1.1, which would
        // give about 280.
        row[3 * x + c] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&cinfo, &rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> bytes(out, out + outSize);
  std::free(out);
  return bytes;
}

}  // namespace zektrel::bench
