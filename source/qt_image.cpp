#include "source/qt_image.h"

#include <dlfcn.h>
#include <png.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "source/source_formats.h"
#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// Qt's own cap (128 MiB by default) refuses pictures well below the source limit; the largest
// buffer the reader makes at the limit is 8 bytes a pixel (16-bit RGBA PNG).
constexpr int kAllocationLimitMiB = static_cast<int>((kMaxSourcePixels * 8) >> 20) + 1;

// What Qt and libpng say while a picture is read on this thread goes to that read, never to
// standard error: a failure becomes its reason, anything else its warning. Messages from
// elsewhere go where they went before.
thread_local std::vector<QString>* readMessages = nullptr;
QtMessageHandler otherMessages = nullptr;

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (readMessages == nullptr) {
    otherMessages(type, context, text);
  } else if (readMessages->size() < 16) {
    readMessages->push_back(text);
  }
}

// Collects the messages of one read.
class ReadMessages {
 public:
  ReadMessages() {
    static std::once_flag installed;
    std::call_once(installed, [] { otherMessages = qInstallMessageHandler(RouteMessage); });
    readMessages = &messages_;
  }
  ~ReadMessages() { readMessages = nullptr; }
  ReadMessages(const ReadMessages&) = delete;
  ReadMessages& operator=(const ReadMessages&) = delete;

  // libpng's error, "IHDR: CRC error" put as "CRC error in IHDR"; empty when it gave none.
  std::string LibpngError() const {
    static const QRegularExpression chunk("^([A-Za-z]{4}): (.*)$");
    for (const QString& message : messages_) {
      if (!message.startsWith("libpng error: ")) continue;
      const QString error = message.mid(14);
      const QRegularExpressionMatch match = chunk.match(error);
      return (match.hasMatch() ? match.captured(2) + " in " + match.captured(1) : error)
          .toStdString();
    }
    return {};
  }
  // The first message, without libpng's prefix.
  std::string First() const {
    if (messages_.empty()) return {};
    QString first = messages_.front();
    first.remove(QRegularExpression("^libpng warning: "));
    return first.toStdString();
  }

 private:
  std::vector<QString> messages_;
};

QImage ReadWithQt(QFile& file, const SourceFormat& format, const ReadMessages& messages) {
  QImageReader::setAllocationLimit(kAllocationLimitMiB);
  QImageReader reader(&file, format.qt->format);
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.isValid()) CheckSourceSize(size.width(), size.height());
  QImage image;
  if (!reader.read(&image)) {
    std::string fault = messages.LibpngError();
    if (fault.empty()) fault = reader.errorString().toLower().toStdString();
    throw SourceLoadError("damaged " + std::string(format.name) + " (" + fault + ")",
                          SourceLoadError::Cause::Damaged);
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

// Qt converts a large picture on the threads of its global pool, which then wait idle for half a
// minute. Still there when the program ends, they are scanned by LeakSanitizer, which cannot read
// their dynamic thread-local storage and crashes; so they are joined once the picture is read
// (making them anew costs far less than the conversion).
void JoinIdleThreads() {
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
}

QImage ReadBgr(int descriptor, const SourceFormat& format, const ReadMessages& messages) {
  QFile file;
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    throw SourceLoadError("cannot be read: " + file.errorString().toStdString(),
                          SourceLoadError::Cause::Unreadable);
  }
  QImage image = ReadWithQt(file, format, messages);
  if (format.qt->alpha == QtReading::Alpha::OverWhite) {
    if (image.hasAlphaChannel()) LayOverWhite(image);
  } else if (image.format() == QImage::Format_ARGB32) {
    // Qt reads a BMP's alpha mask into ARGB32; a 32-bit BMP keeps only its colour bytes.
    image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  image = ToBgr(std::move(image));
  JoinIdleThreads();
  return image;
}

}  // namespace

QtBitmap ReadQtBitmap(int descriptor, const SourceFormat& format) {
  const ReadMessages messages;
  auto image = std::make_shared<const QImage>(ReadBgr(descriptor, format, messages));
  QtBitmap bitmap;
  bitmap.pixels = image->constBits();
  bitmap.stride = image->bytesPerLine();
  bitmap.width = image->width();
  bitmap.height = image->height();
  bitmap.warning = messages.First();
  bitmap.owner = std::move(image);
  return bitmap;
}

void PrepareQtImage() { QThread::currentThread(); }

std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height, std::string& png) {
  const QImage image(gray, width, height, width, QImage::Format_Grayscale8);  // no copy
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return "the PNG encoder failed";
  }
  png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return {};
}

}  // namespace zektrel

// Qt's PNG reader gives libpng no error function, so libpng would print each error to standard
// error itself, unattributed and between other lines. Defined in the program, this function comes
// before libpng's for Qt's calls: an error goes through Qt's message handler like libpng's
// warnings, and so to the picture being read.
namespace {

[[noreturn]] void ReportPngError(png_structp png, png_const_charp message) {
  qWarning("libpng error: %s", message);
  png_longjmp(png, 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void png_set_error_fn(png_structrp png,
                                                                        png_voidp errorData,
                                                                        png_error_ptr errorFn,
                                                                        png_error_ptr warningFn) {
  using Install = void (*)(png_structrp, png_voidp, png_error_ptr, png_error_ptr);
  static const auto install = reinterpret_cast<Install>(dlsym(RTLD_NEXT, "png_set_error_fn"));
  install(png, errorData, errorFn != nullptr ? errorFn : ReportPngError, warningFn);
}
