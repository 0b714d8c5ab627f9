/*
 * Makes a repeatable synthetic BGR picture and compresses it in memory with libjpeg. The pixel
 * order MakePhoto writes is the one EncodeJpeg declares to the library, so the two have to change
 * together.
 */
#include "bench/photo.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>  // needs FILE declared before it
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace zektrel {

RgbImage MakePhoto(int width, int height) {
  RgbImage image(width, height);
  // The fixed seed gives the same picture on every run, so timings stay comparable.
  std::mt19937 random(1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      // One value from -12 to 11 shared by the three channels, so the grain is gray. With it the
      // waves stay within 8 .. 251, and the clamp below is only a guard.
      const int noise = static_cast<int>(random() % 24) - 12;
      const double base[3] = {120 + 100 * std::sin(6 * u + 2 * v), 128 + 90 * std::cos(5 * v - u),
                              130 + 110 * std::sin(3 * u * v + 4 * u)};
      for (int c = 0; c < 3; ++c) {
        row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise, 0.0, 255.0));
      }
    }
  }
  return image;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  // The defaults depend on in_color_space, so it is set first; they also set a quality, so
  // jpeg_set_quality has to follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // libjpeg allocated the buffer, and its address and size are final only after
  // jpeg_finish_compress. Destroying the compressor doesn't release it, hence the free.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

}  // namespace zektrel
