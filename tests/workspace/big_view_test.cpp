/*
 * Checks that BigView doubles a LevelImage in both directions and fills its whole pixel array.
 */
#include "workspace/big_view.h"

#include <gtest/gtest.h>

namespace zektrel {
namespace {

TEST(BigView, ReplicatesEveryPixelTwoByTwoOverTheWholeSurface) {
  LevelImage image;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    // Neighbours across and down always differ in level, so a shifted copy shows. View pixel (5,
    // 2) must equal image pixel (2, 1): 17 % 4 * 85 = 85.
    for (int x = 0; x < LevelImage::kWidth; ++x) image.Set(x, y, (x * 7 + y * 3) % 4 * 85);
  }
  const BigView view(image);
  for (int y = 0; y < BigView::kHeight; ++y) {
    for (int x = 0; x < BigView::kWidth; ++x) {
      ASSERT_EQ(view.pixels[y * BigView::kWidth + x], image.At(x / 2, y / 2)) << x << ", " << y;
    }
  }
}

TEST(BigView, ABlackImageLeavesNoWhiteEdge) {
  LevelImage black;
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) black.Set(x, y, 0);
  }
  const BigView view(black);
  for (const auto value : view.pixels) ASSERT_EQ(value, 0);
}

}  // namespace
}  // namespace zektrel
