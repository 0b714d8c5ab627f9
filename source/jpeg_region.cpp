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

}  // namespace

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
