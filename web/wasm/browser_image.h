#pragma once

#include <cstdint>
#include <vector>

namespace zektrel {

// The pixels the browser decoded, four bytes a pixel, straight (not premultiplied) and without
// colour conversion, in the order of the browser's frame.
struct BrowserPixels {
  enum class Order { Rgba, Bgra, Rgbx, Bgrx };  // X: no alpha
  std::vector<std::uint8_t> bytes;
  int width = 0;
  int height = 0;
  Order order = Order::Rgba;
};

// Hands the browser's decode to the next read of a picture Qt reads natively (ReadQtBitmap),
// which takes it.
void HandOverBrowserPixels(BrowserPixels pixels);

// BGR rows of `pixels`, laid over white (`overWhite`) or with the alpha dropped, as Qt's reader
// lays them. `out` holds width x height x 3 bytes, rows packed.
void BrowserPixelsToBgr(const BrowserPixels& pixels, bool overWhite, std::uint8_t* out);

}  // namespace zektrel
