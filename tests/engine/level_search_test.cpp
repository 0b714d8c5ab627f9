// The search behind `optimized`: it only ever improves on its start, and it finds the same
// picture every time, on any thread.
#include "engine/level_search.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/diffusion.h"
#include "engine/setting_tables.h"
#include "tests/engine/gray_pictures.h"

namespace zektrel {
namespace {

// The search changes `levels` in place, so the start's cost has to be taken before SearchLevels
// runs. Both costs use one scale and one `linear`, which makes them comparable.
TEST(LevelSearch, NeverEndsWorseThanItsStart) {
  for (const bool linear : {true, false}) {
    const LevelScale scale(DisplayModel{}, linear);
    for (const test::GrayPicture& picture : test::GrayPictures()) {
      SCOPED_TRACE(picture.name + (linear ? " linear" : " codes"));
      LevelImage levels;
      DiffuseLevels(picture.gray, kFloydSteinberg, {}, scale, levels);
      const std::int64_t start = SearchCost(picture.gray, scale, linear, levels);
      SearchLevels(picture.gray, scale, linear, levels);
      const std::int64_t found = SearchCost(picture.gray, scale, linear, levels);
      EXPECT_LE(found, start);
      // An equal cost passes for the other pictures, where the start may leave nothing to gain. On
      // these two a search that did nothing would fail.
      if (picture.name == "photo" || picture.name == "ramp") {
        EXPECT_LT(found, start);
      }
    }
  }
}

TEST(LevelSearch, FindsTheSamePictureOnEveryRunAndThread) {
  // Index 1 is the second picture GrayPictures adds; the check on the name catches a change in
  // that order.
  const test::GrayPicture photo = test::GrayPictures()[1];
  ASSERT_EQ(photo.name, "photo");
  const LevelMethodRow& method = kLevelMethods.Named("optimized");
  const auto convert = [&] {
    GrayAverages averages;
    // The pass is called directly, without the reduction, so the averages get their `mean` here by
    // hand.
    averages.mean = photo.gray;
    ConversionSettings settings;
    settings.levelMethod = method.value;
    DitherGenerator dither;
    LevelImage out;
    method.pass(averages, settings, dither, out);
    return out;
  };
  const LevelImage first = convert();
  EXPECT_EQ(convert(), first);
  // The vector has its full size before a thread starts, so each thread writes an element of its
  // own that never moves.
  std::vector<LevelImage> results(4);
  std::vector<std::thread> threads;
  for (LevelImage& result : results) threads.emplace_back([&] { result = convert(); });
  for (std::thread& thread : threads) thread.join();
  for (const LevelImage& result : results) EXPECT_EQ(result, first);
}

}  // namespace
}  // namespace zektrel
