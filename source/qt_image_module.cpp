// The Qt image module: BMP and PNG reading and gray PNG encoding through Qt, behind the plain
// interface of source/qt_image_api.h.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "source/qt_image_api.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

// Qt's own cap (128 MiB by default) refuses pictures well below the source limit; the largest
// buffer the reader makes at the limit is 8 bytes a pixel (16-bit RGBA PNG).
constexpr int kAllocationLimitMiB = static_cast<int>((kMaxSourcePixels * 8) >> 20) + 1;

int Report(int status, const std::string& reason, char* message, std::size_t messageSize) {
  if (messageSize > 0) {
    const std::size_t length = std::min(reason.size(), messageSize - 1);
    std::memcpy(message, reason.data(), length);
    message[length] = '\0';
  }
  return status;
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

QImage ReadBgr(int descriptor, bool png) {
  QFile file;
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    throw SourceLoadError(file.errorString().toStdString(), SourceLoadError::Cause::Unreadable);
  }
  QImage image = ReadWithQt(file, png ? "png" : "bmp");
  if (png) {
    if (image.hasAlphaChannel()) LayOverWhite(image);
  } else if (image.format() == QImage::Format_ARGB32) {
    // Qt reads a BMP's alpha mask into ARGB32; a 32-bit BMP keeps only its colour bytes.
    image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  return ToBgr(std::move(image));
}

int ReadBitmap(int descriptor, int png, ZektrelQtBitmap* bitmap, char* message,
               std::size_t messageSize) {
  try {
    auto* image = new QImage(ReadBgr(descriptor, png != 0));
    *bitmap = {image->width(), image->height(), image->bytesPerLine(), image->constBits(), image};
    return 0;
  } catch (const SourceLoadError& error) {
    return Report(1 + static_cast<int>(error.cause()), error.what(), message, messageSize);
  } catch (const std::bad_alloc&) {
    return Report(1 + static_cast<int>(SourceLoadError::Cause::TooLarge),
                  "not enough memory to load the picture", message, messageSize);
  }
}

void ReleaseBitmap(void* owner) { delete static_cast<QImage*>(owner); }

int EncodeGrayPng(const std::uint8_t* gray, int width, int height,
                  void (*take)(void* context, const char* bytes, std::size_t size), void* context,
                  char* message, std::size_t messageSize) {
  const QImage png(gray, width, height, width, QImage::Format_Grayscale8);  // no copy
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !png.save(&buffer, "PNG")) {
    return Report(1, "the PNG encoder failed", message, messageSize);
  }
  take(context, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return 0;
}

void ClaimMainThread() { QThread::currentThread(); }

}  // namespace
}  // namespace zektrel

extern "C" __attribute__((visibility("default"))) const ZektrelQtImageApi* ZektrelQtImage() {
  static const ZektrelQtImageApi api{zektrel::ReadBitmap, zektrel::ReleaseBitmap,
                                     zektrel::EncodeGrayPng, zektrel::ClaimMainThread};
  return &api;
}
