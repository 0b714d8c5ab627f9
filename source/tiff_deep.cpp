/*
 * Reads a TIFF page of 16-bit samples through libtiff into a 24-bit BGR bitmap. IsDeepTiff decides
 * whether a page belongs here; DeepTiffCost and ReadDeepTiff then both work from the same Layout,
 * so the estimate and the buffers agree on block sizes and planes. Reading goes block by block, a
 * strip being treated as a block as wide as the page: each needed plane is read into its own
 * buffer, and RowToBgr converts the rows that lie inside the picture.
 */
#include "source/tiff_deep.h"

#include <algorithm>
#include <array>
#include <vector>

#include "source/bitmap_header.h"
#include "source/over_white.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

enum class Colour { Gray, Rgb, Cmyk };

// How a page's samples are arranged, worked out once so that the rest need not ask libtiff again.
// With strips, blockWidth is the page's width and blockHeight the rows of a strip.
struct Layout {
  Colour colour;
  int colours;      // channels before the extra samples
  bool alpha;       // the first extra sample is alpha (never for CMYK, as libtiff reads it)
  bool associated;  // and the colours are already multiplied by it
  bool separate;    // one plane a sample
  bool tiled;
  std::uint32_t blockWidth;
  std::uint32_t blockHeight;
};

// Valid just for pages IsDeepTiff accepts: a photometric that is neither gray nor RGB is taken for
// CMYK.
Layout LayoutOf(TIFF* tiff, const TiffPage& page) {
  Layout layout{};
  layout.colour = page.photometric == PHOTOMETRIC_MINISBLACK ? Colour::Gray
                  : page.photometric == PHOTOMETRIC_RGB      ? Colour::Rgb
                                                             : Colour::Cmyk;
  layout.colours = layout.colour == Colour::Gray ? 1 : layout.colour == Colour::Rgb ? 3 : 4;
  // The first extra sample counts as alpha whatever its declared kind; unless that kind is
  // associated, the colours are multiplied by it later. Further extra samples are ignored.
  layout.alpha = layout.colour != Colour::Cmyk && page.samples > layout.colours;
  layout.associated = layout.alpha && page.firstExtraKind == EXTRASAMPLE_ASSOCALPHA;
  // A single sample is laid out the same either way, so it takes the interleaved path.
  layout.separate = page.planes == PLANARCONFIG_SEPARATE && page.samples > 1;
  layout.tiled = TIFFIsTiled(tiff) != 0;
  if (layout.tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.blockWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.blockHeight);
  } else {
    std::uint32_t rows = page.height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    layout.blockWidth = page.width;
    // A file without the tag gets libtiff's default, a huge number meaning one strip, which is cut
    // to the page's height. The lower bound of 1 keeps the loop over y moving.
    layout.blockHeight =
        std::clamp<std::uint32_t>(rows, 1, std::max<std::uint32_t>(page.height, 1));
  }
  return layout;
}

// The planes read: with separate planes, only those of the colours and alpha.
int PlaneCount(const Layout& layout) {
  return layout.separate ? layout.colours + (layout.alpha ? 1 : 0) : 1;
}

// The samples one block of one plane holds, at 2 bytes each; 0 for a block libtiff does not give.
std::int64_t BlockBytes(const Layout& layout, const TiffPage& page) {
  const std::int64_t samples = layout.separate ? 1 : page.samples;
  return std::int64_t{layout.blockWidth} * layout.blockHeight * samples * 2;
}

[[noreturn]] void Damaged(const TiffFile& tiff, const char* otherwise) {
  throw SourceLoadError("damaged TIFF (" + tiff.Error(otherwise) + ")", PictureFault::Damaged);
}

// One row of a block into BGR: sample s of pixel x is at plane[s][x * step].
void RowToBgr(const Layout& layout, const std::array<const std::uint16_t*, 5>& plane, int step,
              int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    const int at = x * step;
    unsigned r, g, b;
    if (layout.colour == Colour::Cmyk) {
      // Inks are turned into light and scaled by what black lets through. With inks reduced to 8
      // bits, black 55 gives k = 200, and cyan 155 gives r = 200 * 100 / 255 = 78.
      const unsigned k = 255 - To8(plane[3][at]);
      r = k * (255 - To8(plane[0][at])) / 255;
      g = k * (255 - To8(plane[1][at])) / 255;
      b = k * (255 - To8(plane[2][at])) / 255;
    } else {
      const unsigned r16 = plane[0][at];
      const unsigned g16 = layout.colour == Colour::Rgb ? plane[1][at] : r16;
      const unsigned b16 = layout.colour == Colour::Rgb ? plane[2][at] : r16;
      if (!layout.alpha) {
        r = To8(r16);
        g = To8(g16);
        b = To8(b16);
      } else {
        // Alpha follows the colours: plane 1 for gray, plane 3 for RGB.
        const unsigned a16 = plane[layout.colours][at];
        const auto over = [&](unsigned c) {
          const unsigned p = layout.associated ? To8(c) : To8(Premultiplied16(c, a16));
          // White shows through by 255 minus alpha: a multiplied colour of 40 at alpha 100 gives
          // 40 + 155 = 195.
          return (p + 255 - To8(a16)) & 0xff;
        };
        r = over(r16);
        g = over(g16);
        b = over(b16);
      }
    }
    out[0] = static_cast<std::uint8_t>(b);
    out[1] = static_cast<std::uint8_t>(g);
    out[2] = static_cast<std::uint8_t>(r);
  }
}

}  // namespace

// The sample minimums guarantee that each colour plane RowToBgr reads exists. Gray stored with
// white as zero is not accepted.
bool IsDeepTiff(const TiffPage& page) {
  if (page.bits != 16 || page.sampleFormat != SAMPLEFORMAT_UINT) return false;
  switch (page.photometric) {
    case PHOTOMETRIC_MINISBLACK:
      return page.samples >= 1;
    case PHOTOMETRIC_RGB:
      return page.samples >= 3;
    case PHOTOMETRIC_SEPARATED:
      return page.samples >= 4 && page.inks == INKSET_CMYK;
    default:
      return false;
  }
}

std::int64_t DeepTiffCost(const TiffFile& tiff, const TiffPage& page) {
  const Layout layout = LayoutOf(tiff.get(), page);
  // A 1000 x 1000 interleaved RGB page in one strip costs 3,000,000 bytes of bitmap and 6,000,000
  // of block, plus kReaderWorkBytes.
  return std::int64_t{page.width} * page.height * 3 +
         PlaneCount(layout) * BlockBytes(layout, page) + kReaderWorkBytes;
}

// LoadTiff runs CheckPage first, so the size and budget are checked before anything is allocated
// here.
SourceBitmap ReadDeepTiff(const TiffFile& tiff, const TiffPage& page) {
  TIFF* t = tiff.get();
  const Layout layout = LayoutOf(t, page);
  const int planes = PlaneCount(layout);
  const std::int64_t blockBytes = BlockBytes(layout, page);
  const std::int64_t libtiffBytes = layout.tiled ? TIFFTileSize64(t) : TIFFStripSize64(t);
  // A zero tile width or height must stop here, or the loops below would never advance. A block
  // libtiff counts as larger than the buffers is refused too.
  if (blockBytes <= 0 || libtiffBytes <= 0 || libtiffBytes > blockBytes) {
    Damaged(tiff, "strips or tiles of no size");
  }
  std::vector<std::vector<std::uint16_t>> blocks(planes);
  for (auto& block : blocks) block.resize(static_cast<std::size_t>(blockBytes / 2));

  SourceBitmap bitmap = NewBitmap(static_cast<int>(page.width), static_cast<int>(page.height));
  auto* out = const_cast<std::uint8_t*>(bitmap.pixels);
  // Interleaved pixels are `samples` values apart, unused extras included: in RGBA, sample 2 of
  // pixel 3 is at 3 * 4 + 2 = 14.
  const int step = layout.separate ? 1 : page.samples;
  const std::ptrdiff_t blockStride = std::ptrdiff_t{layout.blockWidth} * step;
  for (std::uint32_t y = 0; y < page.height; y += layout.blockHeight) {
    const std::uint32_t rows = std::min(layout.blockHeight, page.height - y);
    for (std::uint32_t x = 0; x < page.width; x += layout.blockWidth) {
      // Tiles can reach past the edge: a page 100 wide with 64-wide tiles takes 36 columns from
      // the second, while its rows stay 64 pixels apart in the buffer.
      const std::uint32_t columns = std::min(layout.blockWidth, page.width - x);
      for (int p = 0; p < planes; ++p) {
        const auto plane = static_cast<std::uint16_t>(p);
        // The whole block at once: libtiff inflates it with libdeflate, a line at a time with zlib.
        const tmsize_t read =
            layout.tiled ? TIFFReadEncodedTile(t, TIFFComputeTile(t, x, y, 0, plane),
                                               blocks[p].data(), static_cast<tmsize_t>(blockBytes))
                         : TIFFReadEncodedStrip(t, TIFFComputeStrip(t, y, plane), blocks[p].data(),
                                                static_cast<tmsize_t>(blockBytes));
        // Just a negative count is a failure; the last strip may rightly give fewer bytes than a
        // full block.
        if (read < 0) Damaged(tiff, "a strip or tile that cannot be read");
      }
      for (std::uint32_t row = 0; row < rows; ++row) {
        std::array<const std::uint16_t*, 5> plane{};
        for (int s = 0; s < layout.colours + (layout.alpha ? 1 : 0); ++s) {
          const std::vector<std::uint16_t>& block = blocks[layout.separate ? s : 0];
          plane[s] = block.data() + row * blockStride + (layout.separate ? 0 : s);
        }
        RowToBgr(layout, plane, step, static_cast<int>(columns),
                 out + (y + row) * bitmap.stride + std::ptrdiff_t{x} * 3);
      }
    }
  }
  // The warning may date from any step since the file was opened, as `tiff` keeps the first.
  if (!tiff.Warning().empty()) {
    bitmap.warning = PictureReason{PictureFault::Flawed, tiff.Warning(), tiff.Warning()};
  }
  return bitmap;
}

}  // namespace zektrel
