// The HEIF reader of the HEIF image module: the primary image decoded by libheif (HEVC with
// libde265), its rotation and mirror boxes applied by libheif, its EXIF Orientation only when it
// has none.
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "source/bitmap_header.h"
#include "source/exif_orientation.h"
#include "source/heif_readers.h"
#include "source/hevc_threads.h"
#include "source/iso_brands.h"
#include "source/over_white.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

struct HeifDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
  void operator()(heif_image* i) const { heif_image_release(i); }
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
template <typename T>
using HeifPointer = std::unique_ptr<T, HeifDeleter>;

// libheif's message in the format's reason: "damaged HEIF (Invalid input: No 'ftyp' box)".
[[noreturn]] void Fail(const heif_error& error) {
  if (error.code == heif_error_Memory_allocation_error) {
    throw SourceLoadError("not enough memory to load the picture", PictureFault::OutOfMemory);
  }
  throw SourceLoadError("damaged HEIF (" + std::string(error.message) + ")", PictureFault::Damaged);
}

// libheif's reading of the file's boxes, and the primary image's handle.
struct HeifFile {
  std::span<const std::uint8_t> bytes;
  HeifPointer<heif_context> context;
  HeifPointer<heif_image_handle> primary;
  int width = 0;  // upright, as libheif decodes it
  int height = 0;
  bool alpha = false;
  std::int64_t cost = 0;
};

// Reads the boxes, and checks the primary image's size against the file before any pixel is
// decoded: the coded planes (up to 16 bits a sample), the 16-bit RGB libheif goes through from
// more than 8 bits, the interleaved RGB it makes (whose rows become BGR in place), a copy's worth
// of its own work, and the decoding threads' own.
HeifFile OpenHeif(const HeifFileBytes& file) {
  HeifFile heif;
  heif.bytes = file.bytes;
  heif.context.reset(heif_context_alloc());
  if (!heif.context) throw std::bad_alloc();
  // libheif's own bound (32,768 a side by default) is left; the source limit is stricter.
  if (const heif_error error = heif_context_read_from_memory_without_copy(
          heif.context.get(), heif.bytes.data(), heif.bytes.size(), nullptr);
      error.code != heif_error_Ok) {
    Fail(error);
  }
  heif_image_handle* primary = nullptr;
  if (const heif_error error = heif_context_get_primary_image_handle(heif.context.get(), &primary);
      error.code != heif_error_Ok) {
    Fail(error);
  }
  heif.primary.reset(primary);
  heif.width = heif_image_handle_get_width(primary);
  heif.height = heif_image_handle_get_height(primary);
  heif.alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  CheckSourceSize(heif.width, heif.height);
  const std::int64_t pixels = std::int64_t{heif.width} * heif.height;
  const bool deep = heif_image_handle_get_luma_bits_per_pixel(primary) > 8;
  const int channels = heif.alpha ? 4 : 3;
  heif.cost = pixels * (channels * (deep ? 2 : 1) + (deep ? 2 * channels : 0) + channels + 3) +
              kReaderWorkBytes;
  CheckSourceBudget(heif.width, heif.height, heif.cost, file.fileBytes);
  return heif;
}

// Whether the top-level meta box holds a rotation or mirror property.
bool HasTransformations(std::span<const std::uint8_t> file) {
  for (std::size_t at = 0; at + 8 <= file.size();) {
    const std::size_t size = BigEndian32(file.data() + at);
    if (size < 8 || at + size > file.size()) return false;
    if (std::memcmp(file.data() + at + 4, "meta", 4) == 0) {
      const std::span<const std::uint8_t> meta = file.subspan(at, size);
      for (const char* type : {"irot", "imir"}) {
        if (std::search(meta.begin(), meta.end(), type, type + 4) != meta.end()) return true;
      }
      return false;
    }
    at += size;
  }
  return false;
}

// The EXIF Orientation, for a file without rotation and mirror boxes of its own.
Turn ExifFallback(const HeifFile& heif) {
  if (HasTransformations(heif.bytes)) return kUnturned;
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(heif.primary.get(), "Exif", &id, 1) != 1) {
    return kUnturned;
  }
  std::vector<std::uint8_t> block(heif_image_handle_get_metadata_size(heif.primary.get(), id));
  if (block.size() < 4 ||
      heif_image_handle_get_metadata(heif.primary.get(), id, block.data()).code != heif_error_Ok) {
    return kUnturned;
  }
  // The block starts with the offset of the TIFF header after these four bytes.
  const std::size_t offset = 4 + std::size_t{BigEndian32(block.data())};
  if (offset >= block.size()) return kUnturned;
  return TiffExifOrientation(std::span<const std::uint8_t>(block).subspan(offset));
}

}  // namespace

ZektrelHeifSize EstimateHeif(const HeifFileBytes& file) {
  const HeifFile heif = OpenHeif(file);
  return {heif.width, heif.height, heif.cost};
}

HeifPicture LoadHeif(const HeifFileBytes& file, int cores) {
  HeifFile heif = OpenHeif(file);
  const HeifPointer<heif_decoding_options> options(heif_decoding_options_alloc());
  options->convert_hdr_to_8bit = 1;
  // Past 8 threads a 12-MP picture decodes no sooner.
  ShareHevcDecoding(std::clamp(cores, 1, 8));
  heif_image* decoded = nullptr;
  if (const heif_error error = heif_decode_image(
          heif.primary.get(), &decoded, heif_colorspace_RGB,
          heif.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
      error.code != heif_error_Ok) {
    Fail(error);
  }
  HeifPointer<heif_image> image(decoded);
  const int width = heif_image_get_width(decoded, heif_channel_interleaved);
  const int height = heif_image_get_height(decoded, heif_channel_interleaved);
  int stride = 0;
  std::uint8_t* rows = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
  if (rows == nullptr || width <= 0 || height <= 0) {
    throw SourceLoadError("damaged HEIF (no picture decoded)", PictureFault::Damaged);
  }
  // The BGR rows are made in the decoded rows themselves, which the bitmap then keeps.
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
    if (heif.alpha) {
      RgbaOverWhite(row, row, width);
    } else {
      RgbToBgr(row, row, width);
    }
  }
  SourceBitmap bitmap;
  bitmap.owner = {image.release(),
                  [](void* i) { heif_image_release(static_cast<heif_image*>(i)); }};
  bitmap.pixels = rows;
  bitmap.stride = stride;
  bitmap.width = width;
  bitmap.height = height;
  const Turn orientation = ExifFallback(heif);
  return {std::move(bitmap), orientation};
}

}  // namespace zektrel
