/*
 * Reads bitmaps and encodes gray PNGs through a table of functions from a module loaded on first
 * use. The module reports failure by outcome and message, which become exceptions here.
 */
#include "source/qt_image.h"

#include <string>

#include "source/image_module.h"
#include "source/qt_decoder.h"
#include "source/qt_image_api.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

const ZektrelQtImageApi& Module() {
  // When loading throws, the static stays uninitialised and the next call tries again, so each
  // caller catches for itself.
  static const ZektrelQtImageApi& api =
      LoadImageModule<ZektrelQtImageApi>({"the Qt image module", ZEKTREL_QT_IMAGE_MODULE,
                                          "ZektrelQtImage", ZEKTREL_QT_IMAGE_INTERFACE});
  return api;
}

}  // namespace

void PrepareQtImage() {
  try {
    Module().claimMainThread();
  } catch (const ImageModuleError&) {
    // left for ReadQtBitmap and EncodeGrayPng to report
  }
}

SourceBitmap ReadQtBitmap(int descriptor, const QtReading& reading, std::string_view name) {
  const ZektrelQtImageApi* module = nullptr;
  try {
    module = &Module();
  } catch (const ImageModuleError& error) {
    ThrowNoReader(name, error);
  }
  // A string_view need not end in a null character, which the module's C string needs.
  const std::string named(name);
  const ZektrelQtFormat read{reading.format, named.c_str(),
                             reading.alpha == QtReading::Alpha::OverWhite ? 1 : 0};
  ZektrelModuleBitmap bitmap{};
  ZektrelModuleMessage message{};
  if (const ZektrelQtOutcome outcome = module->readBitmap(descriptor, &read, &bitmap, &message);
      outcome != ZEKTREL_QT_DONE) {
    ThrowModuleFailure(message);
  }
  // The module made the bitmap's owner, so its own release function goes along.
  SourceBitmap result = ModuleBitmap(bitmap, module->releaseBitmap);
  // A finished read may still carry a message: the first warning.
  if (message.text[0] != '\0') {
    result.warning = PictureReason{PictureFault::Flawed, message.text, message.text};
  }
  return result;
}

std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height) {
  const ZektrelQtImageApi* module = nullptr;
  try {
    module = &Module();
  } catch (const ImageModuleError& error) {
    throw PngWriteError(error.what());
  }
  std::string png;
  // Copies the bytes, as the module's buffer ends with the call; without captures the lambda
  // converts to a plain function pointer.
  auto take = [](void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->assign(bytes, size);
  };
  ZektrelModuleMessage message{};
  if (module->encodeGrayPng(gray, width, height, take, &png, &message) != ZEKTREL_QT_DONE) {
    throw PngWriteError(message.text);
  }
  return png;
}

}  // namespace zektrel
