#include "source/source_picture.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "engine/file_path.h"
#include "source/bmp_header.h"
#include "source/exif_orientation.h"
#include "source/file_bytes.h"
#include "source/idle_cores.h"
#include "source/jpeg_bands.h"
#include "source/jpeg_decoder.h"
#include "source/picture_impl.h"
#include "source/pixel_memory.h"
#include "source/png_header.h"
#include "source/qt_image.h"

namespace zektrel {

SourcePicture::SourcePicture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SourcePicture::SourcePicture(SourcePicture&&) noexcept = default;
SourcePicture& SourcePicture::operator=(SourcePicture&&) noexcept = default;
SourcePicture::~SourcePicture() = default;

namespace {

// Enough for the markers before the first scan of nearly every file; more is read only when the
// header goes on past it.
constexpr std::size_t kFirstHeadBytes = std::size_t{64} << 10;

// The header from the first bytes of the file, before anything the size of the picture is read.
JpegHeader ReadJpegHeaderOf(const SourceFile& file, JpegMessages& messages) {
  const auto fileBytes = static_cast<std::size_t>(file.Size());
  for (std::size_t want = std::min(kFirstHeadBytes, fileBytes);;
       want = std::min(2 * want, fileBytes)) {
    std::vector<std::uint8_t> head(want);
    head.resize(file.Read(head.data(), want));
    // A file that shrank meanwhile ends where the reading did.
    const std::int64_t known = head.size() < want ? head.size() : fileBytes;
    if (auto header = ReadJpegHeader(head, known, messages)) return *header;
  }
}

void LoadJpeg(const SourceFile& file, SourcePicture::Impl& picture) {
  // An empty file is not parsed: it is a picture of 0 x 0 pixels.
  if (file.Size() == 0) return;
  picture.header = ReadJpegHeaderOf(file, picture.messages);
  FileBytes bytes = ReadFileBytes(file);
  picture.jpegBytes = std::move(bytes.data);
  picture.jpegSize = bytes.size;
  picture.orientation = JpegOrientation(picture.Bytes());
}

BitmapHeader CheckBitmapHeader(const SourceFile& file, bool png) {
  std::vector<std::uint8_t> head(png ? kPngHeadBytes : kBmpHeadBytes);
  head.resize(file.Read(head.data(), head.size()));
  return png ? CheckPngDeclaredSize(head, file.Size()) : CheckBmpDeclaredSize(head, file.Size());
}

// The declared size is checked against the file before Qt reads the same open file.
void LoadBitmap(const SourceFile& file, bool png, SourcePicture::Impl& picture) {
  const BitmapHeader header = CheckBitmapHeader(file, png);
  picture.kind = SourcePicture::Impl::Kind::Bitmap;
  picture.bitmap = ReadQtBitmap(file.Descriptor(), png);
  if (png) picture.orientation = PngOrientation(file.Descriptor());
  // The header's own warning says more than what Qt says about it.
  picture.messages.firstWarning = !header.warning.empty() ? header.warning : picture.bitmap.warning;
}

SourceKind KnownKind(const std::string& path) {
  const SourceKind kind = SourceKindOf(path);
  if (kind == SourceKind::None) {
    throw SourceLoadError("not a picture (.jpg, .jpeg, .bmp or .png)");
  }
  return kind;
}

// Runs `read` on the open file; its error gets the path, and running out of memory is an error.
template <typename Read>
auto WithPath(const std::string& path, Read read) {
  try {
    const SourceKind kind = KnownKind(path);
    const SourceFile file(path);
    return read(file, kind);
  } catch (const SourceLoadError& e) {
    throw SourceLoadError(path + ": " + e.reason(), e.cause(), e.reason());
  } catch (const std::bad_alloc&) {
    throw SourceLoadError(path + ": not enough memory to load the picture",
                          SourceLoadError::Cause::TooLarge,
                          "not enough memory to load the picture");
  }
}

}  // namespace

SourceKind SourceKindOf(const std::string& path) {
  if (HasExtension(path, ".jpg") || HasExtension(path, ".jpeg")) return SourceKind::Jpeg;
  if (HasExtension(path, ".bmp")) return SourceKind::Bmp;
  if (HasExtension(path, ".png")) return SourceKind::Png;
  return SourceKind::None;
}

SourcePicture LoadSource(const std::string& path) {
  return WithPath(path, [](const SourceFile& file, SourceKind kind) {
    auto picture = std::make_unique<SourcePicture::Impl>();
    if (kind == SourceKind::Jpeg) {
      LoadJpeg(file, *picture);
    } else {
      LoadBitmap(file, kind == SourceKind::Png, *picture);
    }
    return SourcePicture(std::move(picture));
  });
}

SourceEstimate EstimateSource(const std::string& path) {
  return WithPath(path, [](const SourceFile& file, SourceKind kind) {
    SourceEstimate estimate;
    if (kind == SourceKind::Jpeg) {
      if (file.Size() == 0) return estimate;
      JpegMessages messages;
      const JpegHeader header = ReadJpegHeaderOf(file, messages);
      return SourceEstimate{header.width, header.height, header.streamedBytes, header.heldBytes};
    }
    const BitmapHeader header = CheckBitmapHeader(file, kind == SourceKind::Png);
    return SourceEstimate{header.width, header.height, header.bytes, header.bytes};
  });
}

int SourceWidth(const SourcePicture& picture) {
  const SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) return p.bitmap.width;
  return p.decoded ? p.jpeg.width : p.header.width;
}

int SourceHeight(const SourcePicture& picture) {
  const SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) return p.bitmap.height;
  return p.decoded ? p.jpeg.height : p.header.height;
}

RgbView SourceToRgb(SourcePicture& picture, DecodeProgress* progress) {
  SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) {
    return RgbView(p.bitmap.width, p.bitmap.height, p.bitmap.stride, p.bitmap.pixels);
  }
  if (!p.decoded) {
    p.decoded = true;  // whatever happens below, this picture is never decoded again
    if (p.jpegSize > 0) {
      try {
        p.jpeg = DecodeJpegOnCores(p.Bytes(), p.messages, ShareOfCores(1), progress);
      } catch (const std::bad_alloc&) {
        p.jpeg = JpegBitmap();
        p.jpeg.error = "not enough memory to decode the JPEG";
      }
      p.jpegBytes.reset();
      p.jpegSize = 0;
      if (!p.jpeg.error.empty()) throw SourceDecodeError(p.jpeg.error);
    }
  }
  return RgbView(p.jpeg.width, p.jpeg.height, static_cast<std::ptrdiff_t>(p.jpeg.width) * 3,
                 p.jpeg.pixels.get());
}

Turn SourceOrientation(const SourcePicture& picture) { return picture.impl().orientation; }

std::string SourceWarning(const SourcePicture& picture) {
  // BMP and PNG keep theirs in the same place.
  return picture.impl().messages.firstWarning;
}

}  // namespace zektrel
