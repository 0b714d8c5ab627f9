// The histogram under 黒点 / 白点 / 自動レベル補正 in the real window.
#include "ui/histogram_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QTest>
#include <numeric>

#include "tests/ui/test_form.h"

namespace zektrel {
namespace {

TEST(HistogramViewTest, SitsUnderThePointsAndFollowsEachConversion) {
  TestForm form;
  Fixtures files;
  form.show();  // laid out
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.OpenCommandLine({files.Picture("photo.png")});
  WaitIdle(form);
  auto* histogram = Child<THistogramView>(form, "Histogram");
  const auto& counts = histogram->Shown().counts;
  // The counts add up to 128 × 88 = 11264, one for each pixel of the converted screen and not of
  // the larger photo.
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 128 * 88);
  auto* autoLevels = Child<QDoubleSpinBox>(form, "auto-levels");
  auto* sharpen = Child<QDoubleSpinBox>(form, "sharpen");
  // y() is measured from the parent widget, so these two comparisons mean something only while the
  // histogram and both boxes share one parent.
  EXPECT_GT(histogram->y(), autoLevels->y());
  EXPECT_LT(histogram->y(), sharpen->y());

  Child<QDoubleSpinBox>(form, "black")->setValue(40);
  Child<QAbstractButton>(form, "BtnTransform")->click();
  WaitIdle(form);
  EXPECT_EQ(histogram->Shown().black, 40);
  // Only the black point was set, so white must stay at 255 after the conversion.
  EXPECT_EQ(histogram->Shown().white, 255);
}

}  // namespace
}  // namespace zektrel
