// The web build's reader of the pictures Qt reads natively (source/qt_image.h,
// source/qt_decoder.h): the browser has decoded them, and the page has handed the pixels over
// before LoadSource asks. Everything before (the signature, the header check within the budget, the
// EXIF turn) and after is source/'s own.
#include "web/wasm/browser_image.h"

#include <optional>
#include <string>
#include <utility>

#include "source/qt_decoder.h"
#include "source/source_bitmap.h"

namespace zektrel {
namespace {

std::optional<BrowserPixels> handedOver;

}  // namespace

void HandOverBrowserPixels(BrowserPixels pixels) { handedOver = std::move(pixels); }

void BrowserPixelsToBgr(const BrowserPixels& pixels, bool overWhite, std::uint8_t* out) {
  const bool bgra =
      pixels.order == BrowserPixels::Order::Bgra || pixels.order == BrowserPixels::Order::Bgrx;
  const bool alpha = overWhite && (pixels.order == BrowserPixels::Order::Rgba ||
                                   pixels.order == BrowserPixels::Order::Bgra);
  const std::uint8_t* in = pixels.bytes.data();
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  for (std::size_t p = 0; p < count; ++p, in += 4, out += 3) {
    const int a = alpha ? in[3] : 255;
    const std::uint8_t bgr[3] = {in[bgra ? 0 : 2], in[1], in[bgra ? 2 : 0]};
    // Premultiplied with Qt's rounding (c a / 255 by shifts, one below the nearest for 24 of the
    // 65,536 pairs), then the white showing through added, as Qt lays a picture over white.
    for (int c = 0; c < 3; ++c) {
      const int t = bgr[c] * a;
      out[c] = static_cast<std::uint8_t>(((t + (t >> 8) + 0x80) >> 8) + 255 - a);
    }
  }
}

SourceBitmap ReadQtBitmap(int, const QtReading& reading, std::string_view name) {
  if (!handedOver) {
    throw SourceLoadError("the browser has not decoded the " + std::string(name) + " picture",
                          PictureFault::NoReader);
  }
  const BrowserPixels pixels = std::move(*handedOver);
  handedOver.reset();
  SourceBitmap bitmap = NewBitmap(pixels.width, pixels.height);
  BrowserPixelsToBgr(pixels, reading.alpha == QtReading::Alpha::OverWhite,
                     const_cast<std::uint8_t*>(bitmap.pixels));
  return bitmap;
}

}  // namespace zektrel
