#include "source/jpeg_region.h"

#include <algorithm>

#include "source/libjpeg.h"

namespace zektrel {
namespace {

// Chroma at full resolution, luma at 1 or 2 samples per chroma sample each way: 4:4:4, 4:2:2,
// 4:2:0 and 4:4:0.
bool CoveredSampling(const jpeg_decompress_struct& cinfo) {
  if (cinfo.num_components != 3 || cinfo.quantize_colors) return false;
  const jpeg_component_info* c = cinfo.comp_info;
  return c[0].h_samp_factor <= 2 && c[0].v_samp_factor <= 2 && c[1].h_samp_factor == 1 &&
         c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 && c[2].v_samp_factor == 1;
}

// The header, then the bytes, then an end of image: what jpeg_mem_src does for one buffer.
struct TwoPieces {
  jpeg_source_mgr pub;  // first, so that libjpeg's pointer to it is also a pointer to the whole
  const JOCTET* rest;
  std::size_t restSize;
};

void NoInit(j_decompress_ptr) {}

boolean NextPiece(j_decompress_ptr cinfo) {
  static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
  auto* pieces = reinterpret_cast<TwoPieces*>(cinfo->src);
  if (pieces->rest != nullptr) {
    pieces->pub.next_input_byte = pieces->rest;
    pieces->pub.bytes_in_buffer = pieces->restSize;
    pieces->rest = nullptr;
  } else {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    pieces->pub.next_input_byte = kEnd;
    pieces->pub.bytes_in_buffer = 2;
  }
  return TRUE;
}

void SkipBytes(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    NextPiece(cinfo);
  }
  if (count > 0) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void NoTerm(j_decompress_ptr) {}

}  // namespace

void InstallRegionSource(jpeg_decompress_struct* cinfo, std::span<const std::uint8_t> header,
                         std::span<const std::uint8_t> bytes) {
  auto* pieces = static_cast<TwoPieces*>(cinfo->mem->alloc_small(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(TwoPieces)));
  pieces->pub.init_source = NoInit;
  pieces->pub.fill_input_buffer = NextPiece;
  pieces->pub.skip_input_data = SkipBytes;
  pieces->pub.resync_to_restart = jpeg_resync_to_restart;
  pieces->pub.term_source = NoTerm;
  pieces->pub.next_input_byte = header.data();
  pieces->pub.bytes_in_buffer = header.size();
  pieces->rest = bytes.data();
  pieces->restSize = bytes.size();
  cinfo->src = &pieces->pub;
}

JpegCut ExactCut(const jpeg_decompress_struct& cinfo, const JpegRegion& region) {
  JpegCut cut;
  cut.endRow = region.endRow == INT_MAX ? INT_MAX : region.endRow - region.rowsAbove;
  if (!CoveredSampling(cinfo)) return cut;
  cut.skipRows = std::max(0, region.firstRow - region.rowsAbove);
  const int width = static_cast<int>(cinfo.image_width);
  if (region.columns == 0 || region.columns >= width) return cut;

  // In columns of iMCUs, the width libjpeg crops by. Fancy upsampling of 2:1 chroma takes the
  // crop's edge for the picture's; block smoothing of a progressive file reads two blocks each
  // way, and further to the left.
  const int unit = cinfo.max_h_samp_factor * DCTSIZE;
  const bool wide = cinfo.max_h_samp_factor == 2;
  int left = wide ? 1 : 0;
  int right = wide ? 1 : 0;
  if (cinfo.progressive_mode) {
    left = wide ? 3 : 2;
    right = 1;
  }
  const int first = std::max(0, region.firstColumn - left * unit);
  const int end = std::min(width, region.firstColumn + region.columns + right * unit);
  if (end - first < width) {
    cut.cropFirst = first;
    cut.cropColumns = end - first;
  }
  return cut;
}

}  // namespace zektrel
