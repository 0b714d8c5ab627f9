// The crop rectangle's handles and cursor in the real window's source view.
#include "ui/source_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>

#include "tests/ui/test_form.h"
#include "ui/image_view.h"

namespace zektrel {
namespace {

// The pointer over `at` with no button held.
void Hover(QWidget* view, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
}

TEST(SourceViewTest, TheCursorShowsTheDragAndACornerHandleSizesTheWindow) {
  TestForm form;
  Fixtures files;
  form.OpenCommandLine({files.Picture("photo.png")});
  WaitIdle(form);
  auto* view = Child<TSourceView>(form, "SceImege");
  auto* x = Child<QSpinBox>(form, "EdFrameX");
  auto* y = Child<QSpinBox>(form, "EdFrameY");
  auto* w = Child<QSpinBox>(form, "EdFrameW");
  ASSERT_EQ(view->Zoom(), 1.0);
  const int top = y->value();
  ASSERT_EQ(x->value(), 0);
  const int right = w->value() - 1;
  const int bottom = top + 11 * w->value() / 16;  // the window's last row

  Hover(view, QPoint(40, top + 30));
  EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
  Hover(view, QPoint(right, bottom));
  EXPECT_EQ(view->cursor().shape(), Qt::SizeFDiagCursor);
  Hover(view, QPoint(right - 1, top + 1));
  EXPECT_EQ(view->cursor().shape(), Qt::SizeBDiagCursor);

  // The bottom-right handle dragged in: the top-left corner stays.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(right, bottom));
  QTest::mouseMove(view, QPoint(150, top + 60));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(150, top + 60));
  WaitIdle(form);
  EXPECT_EQ(x->value(), 0);
  EXPECT_EQ(y->value(), top);
  EXPECT_EQ(w->value(), 151);  // columns 0 to 150
}

// The anchor's window of this picture spans it all: each handle is drawn whole inside the view,
// not half past its edge (the white inside of each square, three pixels in from the corner).
TEST(SourceViewTest, AWindowAtThePicturesEdgesKeepsItsHandlesWhole) {
  TestForm form;
  Fixtures files;
  form.OpenCommandLine({files.Picture("photo.png")});
  WaitIdle(form);
  auto* view = Child<TSourceView>(form, "SceImege");
  ASSERT_EQ(view->size(), QSize(176, 121));
  const QImage drawn = view->grab().toImage();
  for (const QPoint inside : {QPoint(3, 3), QPoint(172, 3), QPoint(3, 117), QPoint(172, 117)}) {
    EXPECT_EQ(drawn.pixel(inside), qRgb(255, 255, 255)) << inside.x() << "," << inside.y();
  }
}

// Each key and the drag (however many moves of the pointer) is one step of 元に戻す.
TEST(SourceViewTest, CtrlZUndoesAnArrowKeyAndAWholeDrag) {
  TestForm form;
  Fixtures files;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.OpenCommandLine({files.Picture("photo.png")});
  WaitIdle(form);
  auto* box = Child<QWidget>(form, "SceScrollBox");
  auto* view = Child<TSourceView>(form, "SceImege");
  QTest::keyClick(box, Qt::Key_Minus);  // 160 wide: room to move
  WaitIdle(form);
  QTest::keyClick(box, Qt::Key_Right);
  WaitIdle(form);
  const std::optional<Crop> smaller = Crop{8, 6, 160};
  const std::optional<Crop> moved = Crop{9, 6, 160};
  ASSERT_EQ(form.workspace().framing().crop, moved);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
  for (int step = 1; step <= 5; ++step) QTest::mouseMove(view, QPoint(60 + step, 50 + step / 2));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(65, 52));
  WaitIdle(form);
  ASSERT_EQ(form.workspace().framing().crop, (Crop{14, 8, 160}));

  const std::optional<Crop> back[] = {moved, smaller, std::nullopt};
  for (const std::optional<Crop>& crop : back) {
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    WaitIdle(form);
    EXPECT_EQ(form.workspace().framing().crop, crop);
  }
  EXPECT_EQ(Child<QSpinBox>(form, "EdFrameW")->value(), 176);  // the anchor's window again
  QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
  WaitIdle(form);
  EXPECT_EQ(form.workspace().framing().crop, smaller);
  EXPECT_EQ(Child<QSpinBox>(form, "EdFrameX")->value(), 8);
}

TEST(SourceViewTest, TheBeforePaneShowsThePicturesPartBesideTheResult) {
  TestForm form;
  Fixtures files;
  form.OpenCommandLine({files.Picture("photo.png")});
  WaitIdle(form);
  form.findChild<QAction*>(QStringLiteral("CompareItem"))->trigger();
  auto* zoom = Child<QWidget>(form, "ZoomWindow");
  auto* before = Child<TImageView>(form, "ZoomBefore");
  auto* result = Child<TImageView>(form, "ZoomImage");
  ASSERT_TRUE(zoom->isVisible());
  ASSERT_TRUE(before->isVisible());
  EXPECT_EQ(before->Image().size(), QSize(384, 264));
  EXPECT_LT(before->geometry().right(), result->geometry().left());  // side by side
  // The pane's middle is the picture's middle, smoothed but close.
  const QImage& source = Child<TSourceView>(form, "SceImege")->Image();
  const QRgb want = source.pixel(source.width() / 2, source.height() / 2);
  const QRgb got = before->Image().pixel(192, 132);
  EXPECT_NEAR(qRed(got), qRed(want), 6);
  EXPECT_NEAR(qGreen(got), qGreen(want), 6);
  EXPECT_NEAR(qBlue(got), qBlue(want), 6);
  form.findChild<QAction*>(QStringLiteral("CompareItem"))->trigger();
  EXPECT_FALSE(before->isVisible());
}

}  // namespace
}  // namespace zektrel
