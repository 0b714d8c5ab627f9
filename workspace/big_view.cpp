#include "workspace/big_view.h"

namespace zektrel {

BigView::BigView(const LevelImage& image) {
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* source = image.Row(y / 2);
    std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * kWidth];
    for (int x = 0; x < kWidth; ++x) row[x] = source[x / 2];
  }
}

}  // namespace zektrel
