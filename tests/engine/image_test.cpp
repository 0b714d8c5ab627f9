/*
 * Row accepts 0 to height - 1 and throws otherwise, so a default RgbView refuses even row 0.
 */
#include "engine/image.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zektrel {
namespace {

TEST(RgbImage, RowsOutsideThePictureAreAnError) {
  RgbImage image(3, 2);
  EXPECT_EQ(image.Row(1)[8], 255);
  EXPECT_THROW(image.Row(-1), std::out_of_range);
  EXPECT_THROW(image.Row(2), std::out_of_range);
  EXPECT_THROW(RgbView().Row(0), std::out_of_range);
}

}  // namespace
}  // namespace zektrel
