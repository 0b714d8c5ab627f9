/*
 * Encodes test JPEGs of several kinds, decodes JPEGs with plain libjpeg calls to give a reference
 * result, and edits or locates markers in finished files. The encoder and the sample generator
 * share one component count per kind, so their buffers fit together. The decoder turns libjpeg
 * errors into a failed flag through setjmp and keeps the rows finished before the error. A source
 * that fails after a set number of bytes can replace the usual memory source; that number is a
 * global and must be set before decoding.
 */
#include "tests/source/jpeg_fixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "source/libjpeg.h"

namespace zektrel::test {

std::string JpegKindName(JpegKind kind) {
  // Indexed by the enum value, so the names must stay in the order of JpegKind.
  static const char* const kNames[] = {"Baseline420", "Baseline444", "Progressive", "Gray",
                                       "Cmyk",        "AdobeCmyk",   "Ycck"};
  return kNames[static_cast<int>(kind)];
}

int SamplesPerPixel(JpegKind kind) {
  switch (kind) {
    case JpegKind::Gray:
      return 1;
    case JpegKind::Cmyk:
    case JpegKind::AdobeCmyk:
    case JpegKind::Ycck:
      return 4;
    default:
      return 3;
  }
}

// `samples` must hold width * height * components bytes, row by row without padding. Errors go to
// libjpeg's standard handler, which ends the process instead of returning.
std::vector<std::uint8_t> EncodeJpegAs(int width, int height, int components,
                                       const std::vector<std::uint8_t>& samples,
                                       const std::function<void(jpeg_compress_struct&)>& adjust) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // Runs after the defaults, which would overwrite its settings, and before compression starts,
  // when they take effect.
  adjust(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // libjpeg allocated this buffer and leaves it to the caller, so it outlives the compressor and
  // is copied and then freed here.
  std::vector<std::uint8_t> bytes(out, out + outSize);
  std::free(out);
  return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(JpegKind kind, int width, int height,
                                     const std::vector<std::uint8_t>& samples) {
  return EncodeJpegAs(width, height, SamplesPerPixel(kind), samples,
                      [kind](jpeg_compress_struct& cinfo) {
                        jpeg_set_quality(&cinfo, 90, TRUE);
                        switch (kind) {
                          case JpegKind::Baseline444:
                            // Colour defaults sample luma 2 x 2 against chroma 1 x 1, which is
                            // 4:2:0. Lowering luma to 1 x 1 gives all components full resolution.
                            cinfo.comp_info[0].h_samp_factor = 1;
                            cinfo.comp_info[0].v_samp_factor = 1;
                            break;
                          case JpegKind::Progressive:
                            jpeg_simple_progression(&cinfo);
                            break;
                          case JpegKind::Cmyk:
                            // libjpeg writes the Adobe marker for CMYK by default; turning it off
                            // is what separates this kind from AdobeCmyk, which keeps the
                            // defaults.
                            cinfo.write_Adobe_marker = FALSE;
                            break;
                          case JpegKind::Ycck:
                            jpeg_set_colorspace(&cinfo, JCS_YCCK);
                            break;
                          default:
                            break;
                        }
                      });
}

std::vector<std::uint8_t> TestCard(JpegKind kind, int width, int height) {
  const int components = SamplesPerPixel(kind);
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The first two values ramp from 0 to 255 across and down: at width 13, x = 6 gives 127.
      // max(1, ...) avoids dividing by zero when a side is 1. Gray uses the horizontal ramp alone.
      const int values[4] = {x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                             (x * x + 3 * x * y) % 256, (x * 7 + y * 11) % 256};
      for (int c = 0; c < components; ++c) samples.push_back(static_cast<std::uint8_t>(values[c]));
    }
  }
  return samples;
}

namespace {

struct PlainErrors {
  // Must stay the first member, because PlainExit casts the jpeg_error_mgr pointer back to
  // PlainErrors.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so control jumps back to the setjmp in RunPlain.
void PlainExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<PlainErrors*>(cinfo->err)->jump, 1);
}

void PlainQuiet(j_common_ptr, int) {}

// Kept as libjpeg's own example keeps it: plain C state outside the frame that calls setjmp.
struct PlainDecode {
  jpeg_decompress_struct cinfo;
  PlainErrors err;
  unsigned char* bgr;
  unsigned char* row;
  int width;
  int height;
  int rows;
  bool failed;
};

// Expects a zeroed `d`, so that an error before the buffers exist leaves null pointers and zero
// sizes. The buffers belong to the caller, also after a failure.
void RunPlain(PlainDecode* d, const unsigned char* data, unsigned long size,
              JpegSourceInstaller install) {
  d->cinfo.err = jpeg_std_error(&d->err.pub);
  d->err.pub.error_exit = PlainExit;
  d->err.pub.emit_message = PlainQuiet;
  // Set before the first libjpeg call that can fail. After an error, control arrives here a second
  // time with a nonzero value.
  if (setjmp(d->err.jump)) {
    d->failed = true;
    jpeg_destroy_decompress(&d->cinfo);
    return;
  }
  jpeg_create_decompress(&d->cinfo);
  install(&d->cinfo, data, size);
  jpeg_read_header(&d->cinfo, TRUE);
  d->cinfo.dct_method = JDCT_FLOAT;
  d->cinfo.do_block_smoothing = TRUE;
  const bool gray = d->cinfo.num_components == 1;
  if (gray) {
    // Gray is reduced to at most 236 levels, so the scanlines hold colormap indexes and are looked
    // up below.
    d->cinfo.quantize_colors = TRUE;
    d->cinfo.desired_number_of_colors = 236;
  } else {
    d->cinfo.out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(&d->cinfo);
  d->width = static_cast<int>(d->cinfo.output_width);
  d->height = static_cast<int>(d->cinfo.output_height);
  const std::size_t stride = d->cinfo.output_width * 3;
  d->bgr = static_cast<unsigned char*>(std::malloc(stride * d->cinfo.output_height));
  d->row = static_cast<unsigned char*>(std::malloc(stride));
  // Rows that a failed decode never reaches stay white.
  std::memset(d->bgr, 255, stride * d->cinfo.output_height);
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    unsigned char* out = d->bgr + d->cinfo.output_scanline * stride;
    JSAMPROW row = d->row;
    jpeg_read_scanlines(&d->cinfo, &row, 1);
    for (JDIMENSION x = 0; x < d->cinfo.output_width; ++x) {
      if (gray) {
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = d->cinfo.colormap[0][d->row[x]];
      } else {
        // libjpeg delivers R, G, B; the result is stored as B, G, R.
        out[3 * x] = d->row[3 * x + 2];
        out[3 * x + 1] = d->row[3 * x + 1];
        out[3 * x + 2] = d->row[3 * x];
      }
    }
    // Updated after each finished row, so the count is still right when a later row jumps out with
    // an error.
    d->rows = static_cast<int>(d->cinfo.output_scanline);
  }
  jpeg_destroy_decompress(&d->cinfo);
}

std::size_t gReadable = 0;

boolean FailRead(j_decompress_ptr cinfo) {
  // Jumps away through error_exit, so the return below just satisfies the callback's signature.
  ERREXIT(cinfo, JERR_FILE_READ);
  return FALSE;
}

}  // namespace

LibjpegResult DecodeWithLibjpeg(const std::vector<std::uint8_t>& bytes,
                                JpegSourceInstaller install) {
  PlainDecode d{};
  RunPlain(&d, bytes.data(), static_cast<unsigned long>(bytes.size()),
           install != nullptr ? install : jpeg_mem_src);
  LibjpegResult result;
  result.width = d.width;
  result.height = d.height;
  result.rows = d.rows;
  result.failed = d.failed;
  if (d.bgr != nullptr) {
    result.bgr.assign(d.bgr, d.bgr + static_cast<std::size_t>(d.width) * d.height * 3);
  }
  std::free(d.bgr);
  std::free(d.row);
  return result;
}

// Returns the offset of the marker's 0xFF byte, or npos. `n` counts from 0, so 1 asks for the
// second marker with that code.
std::size_t FindMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t code, int n) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const std::uint8_t marker = bytes[at + 1];
    if (marker == code && n-- == 0) return at;
    if (marker == 0xD9) break;
    // The stored length includes its own two bytes, so a segment with length 16 at offset 2 leads
    // to offset 20.
    at += 2 + (std::size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
    if (marker == 0xDA) {  // entropy-coded data runs to the next marker that is not RSTn
      // FF 00 is a data byte that was escaped, and FF D0 to FF D7 are restart markers, so neither
      // ends the scan.
      while (at + 1 < bytes.size() &&
             !(bytes[at] == 0xFF && bytes[at + 1] != 0 && (bytes[at + 1] & 0xF8) != 0xD0)) {
        ++at;
      }
    }
  }
  return std::string::npos;
}

void SetJpegSize(std::vector<std::uint8_t>& bytes, int width, int height) {
  // Looks for a baseline frame first, then a progressive one; the bytes must contain one of them.
  // After marker, length and precision, height is at offset 5 and width at 7, each 16 bits with
  // the high byte first: 300 becomes 01 2C.
  std::size_t frame = FindMarker(bytes, 0xC0);
  if (frame == std::string::npos) frame = FindMarker(bytes, 0xC2);
  bytes.at(frame + 5) = static_cast<std::uint8_t>(height >> 8);
  bytes.at(frame + 6) = static_cast<std::uint8_t>(height);
  bytes.at(frame + 7) = static_cast<std::uint8_t>(width >> 8);
  bytes.at(frame + 8) = static_cast<std::uint8_t>(width);
}

void SetFailingReadAfter(std::size_t bytes) { gReadable = bytes; }

void InstallFailingSource(jpeg_decompress_struct* cinfo, const unsigned char* data,
                          unsigned long size) {
  jpeg_mem_src(cinfo, data, std::min<unsigned long>(size, gReadable));
  // Replaced after jpeg_mem_src, which installs its own callback. libjpeg calls it once the
  // shortened buffer is used up, so the decode fails there as a read error.
  cinfo->src->fill_input_buffer = FailRead;
}

}  // namespace zektrel::test
