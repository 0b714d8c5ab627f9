#include "source/qt_reader.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <span>

#include "source/bmp_header.h"
#include "source/png_header.h"
#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// Qt's own cap (128 MiB by default) refuses pictures well below the source limit; the largest
// buffer the reader makes at the limit is 8 bytes a pixel (16-bit RGBA PNG).
constexpr int kAllocationLimitMiB = static_cast<int>((kMaxSourcePixels * 8) >> 20) + 1;

// Paths are the system's bytes; decodeName is the inverse of the name encoding QFile opens with.
void Open(QFile& file, const std::string& path) {
  file.setFileName(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::ReadOnly)) {
    throw SourceLoadError(file.errorString().toStdString(), SourceLoadError::Cause::Unreadable);
  }
}

QImage ReadWithQt(QFile& file, const char* format) {
  QImageReader::setAllocationLimit(kAllocationLimitMiB);
  QImageReader reader(&file, format);
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.isValid()) {
    CheckSourceSize(size.width(), size.height());
    CheckSourceData(size.width(), size.height(), file.size());
  }
  QImage image;
  if (!reader.read(&image)) {
    throw SourceLoadError(reader.errorString().toStdString());
  }
  return image;
}

QImage ToBgr(QImage image) {
  image.convertTo(QImage::Format_BGR888);
  if (image.isNull() || image.format() != QImage::Format_BGR888) {
    throw SourceLoadError("not enough memory to convert the picture to 24 bits",
                          SourceLoadError::Cause::TooLarge);
  }
  return image;
}

// Over white: with premultiplied channels the white showing through is simply 255 - alpha.
void LayOverWhite(QImage& image) {
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) {
    throw SourceLoadError("not enough memory to lay the picture over white",
                          SourceLoadError::Cause::TooLarge);
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int white = 255 - qAlpha(row[x]);
      row[x] = qRgb(qRed(row[x]) + white, qGreen(row[x]) + white, qBlue(row[x]) + white);
    }
  }
  image.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  QFile file;
  Open(file, path);
  FileBytes bytes;
  const qint64 size = file.size();
  if (size == 0) return bytes;
  bytes.data.reset(AllocateLarge(static_cast<std::size_t>(size)));
  if (!bytes.data) {
    throw SourceLoadError("not enough memory to hold the file", SourceLoadError::Cause::TooLarge);
  }
  if (file.read(reinterpret_cast<char*>(bytes.data.get()), size) != size) {
    throw SourceLoadError(file.errorString().toStdString(), SourceLoadError::Cause::Unreadable);
  }
  bytes.size = static_cast<std::size_t>(size);
  return bytes;
}

QImage ReadBmp(const std::string& path) {
  QFile file;
  Open(file, path);
  const QByteArray head = file.peek(kBmpHeadBytes);
  CheckBmpDeclaredSize(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                 static_cast<std::size_t>(head.size())),
                       file.size());
  QImage image = ReadWithQt(file, "bmp");
  // Qt reads an alpha mask into ARGB32; the 24-bit picture keeps the colour bytes as they are.
  if (image.format() == QImage::Format_ARGB32) image.reinterpretAsFormat(QImage::Format_RGB32);
  return ToBgr(std::move(image));
}

QImage ReadPng(const std::string& path) {
  QFile file;
  Open(file, path);
  const QByteArray head = file.peek(kPngHeadBytes);
  CheckPngDeclaredSize(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                 static_cast<std::size_t>(head.size())),
                       file.size());
  QImage image = ReadWithQt(file, "png");
  if (image.hasAlphaChannel()) LayOverWhite(image);
  return ToBgr(std::move(image));
}

}  // namespace zektrel
