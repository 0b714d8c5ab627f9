#include "source/source_picture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "source/bmp_header.h"
#include "source/file_bytes.h"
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

void LoadJpeg(const std::string& path, SourcePicture::Impl& picture) {
  FileBytes bytes = ReadFileBytes(path);
  picture.jpegBytes = std::move(bytes.data);
  picture.jpegSize = bytes.size;
  // An empty file is not parsed: it is a picture of 0 x 0 pixels.
  if (picture.jpegSize == 0) return;
  picture.header = ReadJpegHeader(picture.Bytes(), picture.messages);
}

// The declared size is checked against the file before Qt reads the same open file.
void LoadBitmap(const std::string& path, bool png, SourcePicture::Impl& picture) {
  const SourceFile file(path);
  std::vector<std::uint8_t> head(png ? kPngHeadBytes : kBmpHeadBytes);
  head.resize(file.Read(head.data(), head.size()));
  if (png) {
    CheckPngDeclaredSize(head, file.Size());
  } else {
    CheckBmpDeclaredSize(head, file.Size());
  }
  picture.kind = SourcePicture::Impl::Kind::Bitmap;
  picture.bitmap = ReadQtBitmap(file.Descriptor(), png);
}

}  // namespace

SourceKind SourceKindOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (extension == ".jpg" || extension == ".jpeg") return SourceKind::Jpeg;
  if (extension == ".bmp") return SourceKind::Bmp;
  if (extension == ".png") return SourceKind::Png;
  return SourceKind::None;
}

SourcePicture LoadSource(const std::string& path) {
  auto picture = std::make_unique<SourcePicture::Impl>();
  try {
    switch (SourceKindOf(path)) {
      case SourceKind::Jpeg:
        LoadJpeg(path, *picture);
        break;
      case SourceKind::Bmp:
        LoadBitmap(path, false, *picture);
        break;
      case SourceKind::Png:
        LoadBitmap(path, true, *picture);
        break;
      case SourceKind::None:
        throw SourceLoadError("not a .jpg, .jpeg, .bmp or .png file");
    }
  } catch (const SourceLoadError& e) {
    throw SourceLoadError(path + ": " + e.what(), e.cause());
  } catch (const std::bad_alloc&) {
    throw SourceLoadError(path + ": not enough memory to load the picture",
                          SourceLoadError::Cause::TooLarge);
  }
  return SourcePicture(std::move(picture));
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
        p.jpeg = DecodeJpeg(p.Bytes(), p.messages, nullptr, progress);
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

std::string SourceWarning(const SourcePicture& picture) {
  return picture.impl().messages.firstWarning;
}

}  // namespace zektrel
