// The crop rectangle's handles and cursor in the real window's source view.
#include "ui/source_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>

#include "tests/ui/test_form.h"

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

}  // namespace
}  // namespace zektrel
