/*
 * Makes a synthetic picture, encodes it as JPEG and decodes JPEG bytes with libjpeg. MakePhoto's
 * BGR rows pass through EncodeJpeg, which reorders them to RGB for the encoder; its bytes can then
 * go to PlainFloatDecode, which asks for BGR again. The functions share no state.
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

#include "tests/source/jpeg_fixtures.h"

namespace zektrel {

RgbImage MakePhoto(int width, int height) {
  RgbImage image(width, height);
  // The fixed seed makes the picture depend on its size alone, so repeated runs work on the same
  // pixels.
  std::mt19937 random(1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      // One value from -12 to 11 shifts all three channels alike. The cast precedes the
      // subtraction because the generator's result is unsigned and would wrap for remainders below
      // 12.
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

// The tests' one libjpeg encoder, given the picture's rows as RGB.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int verticalSampling, int restartRows) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* bgr = image.Row(y);
    std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * image.Width() * 3;
    for (int x = 0; x < image.Width(); ++x) {
      out[3 * x] = bgr[3 * x + 2];
      out[3 * x + 1] = bgr[3 * x + 1];
      out[3 * x + 2] = bgr[3 * x];
    }
  }
  return test::EncodeJpegAs(image.Width(), image.Height(), 3, rgb,
                            [&](jpeg_compress_struct& cinfo) {
                              jpeg_set_quality(&cinfo, 90, TRUE);
                              cinfo.comp_info[0].v_samp_factor = verticalSampling;
                              cinfo.restart_in_rows = restartRows;
                            });
}

std::uint8_t PlainFloatDecode(const std::vector<std::uint8_t>& bytes, bool bitmap) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal decoding error.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Set here because jpeg_read_header fills in defaults for these fields and jpeg_start_decompress
  // acts on them.
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.do_block_smoothing = TRUE;
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = cinfo.output_width * 3;
  // Without `bitmap` each scanline overwrites the same row; the last byte belongs to the bottom
  // row either way.
  std::vector<std::uint8_t> pixels(stride * (bitmap ? cinfo.output_height : 1));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + (bitmap ? cinfo.output_scanline * stride : 0);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels.back();
}

}  // namespace zektrel
