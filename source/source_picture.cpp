#include "source/source_picture.h"

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

#include "source/jpeg_decoder.h"
#include "source/qt_reader.h"

namespace zektrel {

struct SourcePicture::Impl {
  enum class Kind { Jpeg, Bitmap };
  Kind kind = Kind::Jpeg;

  // JPEG: the file's bytes until the one decode, the header's size, then the decoded pixels.
  std::vector<std::uint8_t> jpegBytes;
  JpegHeader header;
  bool decoded = false;
  JpegBitmap jpeg;
  JpegMessages messages;

  // BMP and PNG: Qt's bitmap, already in BGR888.
  QImage bitmap;
};

SourcePicture::SourcePicture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SourcePicture::SourcePicture(SourcePicture&&) noexcept = default;
SourcePicture& SourcePicture::operator=(SourcePicture&&) noexcept = default;
SourcePicture::~SourcePicture() = default;

namespace {

// The extension with its dot, ASCII letters lowered: "photo.Jpeg" gives ".jpeg".
std::string LowerExtension(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) throw SourceLoadError(path + ": cannot open the file");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw SourceLoadError(path + ": cannot read the file");
  }
  return bytes;
}

void LoadJpeg(const std::string& path, SourcePicture::Impl& picture) {
  picture.jpegBytes = ReadWholeFile(path);
  // An empty file is not parsed: it is a picture of 0 x 0 pixels.
  if (picture.jpegBytes.empty()) return;
  picture.header = ReadJpegHeader(picture.jpegBytes, picture.messages);
}

}  // namespace

SourcePicture LoadSource(const std::string& path) {
  auto picture = std::make_unique<SourcePicture::Impl>();
  const std::string extension = LowerExtension(path);
  try {
    if (extension == ".jpg" || extension == ".jpeg") {
      LoadJpeg(path, *picture);
    } else if (extension == ".bmp") {
      picture->kind = SourcePicture::Impl::Kind::Bitmap;
      picture->bitmap = ReadBmp(path);
    } else if (extension == ".png") {
      picture->kind = SourcePicture::Impl::Kind::Bitmap;
      picture->bitmap = ReadPng(path);
    } else {
      throw SourceLoadError(path + ": not a .jpg, .jpeg, .bmp or .png file");
    }
  } catch (const std::bad_alloc&) {
    throw SourceLoadError(path + ": not enough memory to load the picture");
  }
  return SourcePicture(std::move(picture));
}

int SourceWidth(const SourcePicture& picture) {
  const SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) return p.bitmap.width();
  return p.decoded ? p.jpeg.width : p.header.width;
}

int SourceHeight(const SourcePicture& picture) {
  const SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) return p.bitmap.height();
  return p.decoded ? p.jpeg.height : p.header.height;
}

RgbView SourceToRgb(SourcePicture& picture) {
  SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap) {
    return RgbView(p.bitmap.width(), p.bitmap.height(), p.bitmap.bytesPerLine(),
                   p.bitmap.constBits());
  }
  if (!p.decoded) {
    p.decoded = true;  // whatever happens below, this picture is never decoded again
    if (!p.jpegBytes.empty()) {
      try {
        p.jpeg = DecodeJpeg(p.jpegBytes, p.messages);
      } catch (const std::bad_alloc&) {
        p.jpeg = JpegBitmap();
        p.jpeg.error = "not enough memory to decode the JPEG";
      }
      std::vector<std::uint8_t>().swap(p.jpegBytes);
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
