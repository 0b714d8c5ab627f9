// The Qt image module: reading the pictures Qt reads and gray PNG encoding through Qt, behind the
// plain interface of source/qt_image_api.h.
#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "source/qt_image_api.h"
#include "source/source_limits.h"

namespace zektrel {
namespace {

// Qt's own cap (128 MiB by default) refuses pictures well below the source limit; the largest
// buffer the reader makes at the limit is 8 bytes a pixel (16-bit RGBA PNG).
constexpr int kAllocationLimitMiB = static_cast<int>((kMaxSourcePixels * 8) >> 20) + 1;

ZektrelQtOutcome Report(ZektrelQtOutcome outcome, const std::string& reason,
                        ZektrelModuleMessage* message) {
  PutModuleMessage(reason, message);
  return outcome;
}

// What Qt and libpng say while a picture is read on this thread goes to that read, never to
// standard error: a failure becomes its reason, anything else its warning. Messages from
// elsewhere go where they went before. The reads are found by thread in a list, not in a
// thread_local: the sanitizers cannot follow the dynamic thread-local storage of a module.
std::mutex routesMutex;
std::vector<std::pair<std::thread::id, std::vector<QString>*>> routes;
QtMessageHandler otherMessages = nullptr;

void RouteMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  {
    std::lock_guard lock(routesMutex);
    for (const auto& [thread, messages] : routes) {
      if (thread != std::this_thread::get_id()) continue;
      if (messages->size() < 16) messages->push_back(text);
      return;
    }
  }
  otherMessages(type, context, text);
}

// Collects the messages of one read.
class ReadMessages {
 public:
  ReadMessages() {
    static std::once_flag installed;
    std::call_once(installed, [] { otherMessages = qInstallMessageHandler(RouteMessage); });
    std::lock_guard lock(routesMutex);
    routes.emplace_back(std::this_thread::get_id(), &messages_);
  }
  ~ReadMessages() {
    std::lock_guard lock(routesMutex);
    std::erase_if(routes, [&](const auto& route) { return route.second == &messages_; });
  }
  ReadMessages(const ReadMessages&) = delete;
  ReadMessages& operator=(const ReadMessages&) = delete;

  // libpng's or libtiff's error, "IHDR: CRC error" put as "CRC error in IHDR"; empty when
  // neither gave one.
  std::string LibraryError() const {
    static const QRegularExpression chunk("^([A-Za-z]{4}): (.*)$");
    static const QRegularExpression prefix("^lib(png|tiff) error: ");
    for (const QString& message : messages_) {
      const QRegularExpressionMatch library = prefix.match(message);
      if (!library.hasMatch()) continue;
      const QString error = message.mid(library.capturedLength());
      const QRegularExpressionMatch match = chunk.match(error);
      return (match.hasMatch() ? match.captured(2) + " in " + match.captured(1) : error)
          .toStdString();
    }
    return {};
  }
  // The first message, without libpng's or libtiff's prefix.
  std::string First() const {
    if (messages_.empty()) return {};
    static const QRegularExpression prefix("^lib(png|tiff) warning: ");
    return QString(messages_.front()).remove(prefix).toStdString();
  }

 private:
  std::vector<QString> messages_;
};

// libtiff, which Qt's plugin leaves with its handlers that print, reports through Qt's message
// handler instead, where the read's messages are collected.
void LibtiffMessage(const char* prefix, const char* module, const char* format, va_list arguments) {
  char text[400];
  std::vsnprintf(text, sizeof text, format, arguments);
  qWarning("%s%s", prefix, text);
  (void)module;
}

void RouteLibtiffMessages() {
  static std::once_flag routed;
  std::call_once(routed, [] {
    TIFFSetErrorHandler([](const char* module, const char* format, va_list arguments) {
      LibtiffMessage("libtiff error: ", module, format, arguments);
    });
    TIFFSetWarningHandler([](const char* module, const char* format, va_list arguments) {
      LibtiffMessage("libtiff warning: ", module, format, arguments);
    });
  });
}

QImage ReadWithQt(QFile& file, const ZektrelQtFormat& format, const ReadMessages& messages) {
  RouteLibtiffMessages();
  // Forced to a format Qt has no plugin for, the reader fails as if the file were damaged.
  if (!QImageReader::supportedImageFormats().contains(format.qtFormat)) {
    throw SourceLoadError("cannot read " + std::string(format.name) +
                              " pictures: Qt's plugin for " + format.qtFormat + " is not installed",
                          PictureFault::NoReader);
  }
  QImageReader::setAllocationLimit(kAllocationLimitMiB);
  QImageReader reader(&file, format.qtFormat);
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.isValid()) CheckSourceSize(size.width(), size.height());
  QImage image;
  if (!reader.read(&image)) {
    std::string fault = messages.LibraryError();
    if (fault.empty()) fault = reader.errorString().toLower().toStdString();
    throw SourceLoadError("damaged " + std::string(format.name) + " (" + fault + ")",
                          PictureFault::Damaged);
  }
  return image;
}

QImage ToBgr(QImage image) {
  image.convertTo(QImage::Format_BGR888);
  if (image.isNull() || image.format() != QImage::Format_BGR888) {
    throw SourceLoadError("not enough memory to convert the picture to 24 bits",
                          PictureFault::OutOfMemory);
  }
  return image;
}

// Over white: with premultiplied channels the white showing through is simply 255 - alpha.
void LayOverWhite(QImage& image) {
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) {
    throw SourceLoadError("not enough memory to lay the picture over white",
                          PictureFault::OutOfMemory);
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

QImage ReadBgr(int descriptor, const ZektrelQtFormat& format, const ReadMessages& messages) {
  QFile file;
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    throw SourceLoadError("cannot be read: " + file.errorString().toStdString(),
                          PictureFault::Unreadable);
  }
  QImage image = ReadWithQt(file, format, messages);
  if (format.overWhite != 0) {
    if (image.hasAlphaChannel()) LayOverWhite(image);
  } else if (image.format() == QImage::Format_ARGB32) {
    // Qt reads a BMP's alpha mask into ARGB32; a 32-bit BMP keeps only its colour bytes.
    image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  image = ToBgr(std::move(image));
  JoinIdleThreads();
  return image;
}

ZektrelQtOutcome ReadBitmap(int descriptor, const ZektrelQtFormat* format,
                            ZektrelModuleBitmap* bitmap, ZektrelModuleMessage* message) {
  try {
    const ReadMessages messages;
    auto* image = new QImage(ReadBgr(descriptor, *format, messages));
    *bitmap = {image->width(), image->height(), image->bytesPerLine(), image->constBits(), image};
    return Report(ZEKTREL_QT_DONE, messages.First(), message);
  } catch (const SourceLoadError& error) {
    message->fault = static_cast<int>(error.fault());
    return Report(ZEKTREL_QT_READ_FAILED, error.what(), message);
  } catch (const std::bad_alloc&) {
    message->fault = static_cast<int>(PictureFault::OutOfMemory);
    return Report(ZEKTREL_QT_READ_FAILED, "not enough memory to load the picture", message);
  }
}

void ReleaseBitmap(void* owner) { delete static_cast<QImage*>(owner); }

ZektrelQtOutcome EncodeGrayPng(const std::uint8_t* gray, int width, int height,
                               void (*take)(void* context, const char* bytes, std::size_t size),
                               void* context, ZektrelModuleMessage* message) {
  const QImage png(gray, width, height, width, QImage::Format_Grayscale8);  // no copy
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // Marked as this program's, so that a later run replaces it only when it is one of its own.
  QImageWriter writer(&buffer, "PNG");
  writer.setText(QStringLiteral(ZEKTREL_PNG_MAKER_KEY), QStringLiteral(ZEKTREL_PNG_MAKER));
  if (!buffer.open(QIODevice::WriteOnly) || !writer.write(png)) {
    return Report(ZEKTREL_QT_ENCODER_FAILED, "the PNG encoder failed", message);
  }
  take(context, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return Report(ZEKTREL_QT_DONE, "", message);
}

void ClaimMainThread() { QThread::currentThread(); }

}  // namespace
}  // namespace zektrel

extern "C" __attribute__((visibility("default"))) const ZektrelQtImageApi* ZektrelQtImage() {
  static const ZektrelQtImageApi api{ZEKTREL_QT_IMAGE_INTERFACE, zektrel::ReadBitmap,
                                     zektrel::ReleaseBitmap, zektrel::EncodeGrayPng,
                                     zektrel::ClaimMainThread};
  return &api;
}
