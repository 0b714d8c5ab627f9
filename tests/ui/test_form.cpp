/*
 * Stands in for the user at the main window's dialogs and supplies UI tests with files and
 * reference images. ExecDialog replies without showing anything; a test then delivers posted
 * events, waits for idle and compares the window with ConvertedWith.
 */
#include "tests/ui/test_form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTest>

#include "engine/convert.h"
#include "source/source_picture.h"

namespace zektrel {

int TestForm::ExecDialog(QDialog& dialog) {
  // Message boxes are handled first, so `answer` never gets one and may stay empty in a test that
  // expects only messages.
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    messages.push_back(box->text());
    if (seeMessage) seeMessage(*box);
    return QDialog::Accepted;
  }
  if (!answer) {
    ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
    return QDialog::Rejected;
  }
  return answer(dialog);
}

QString Fixtures::Picture(const QString& name) const {
  QImage image(176, 121, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Blue repeats from 96 to 159 along the diagonals: the last pixel (175, 120) gets 295 % 64 +
      // 96 = 135.
      image.setPixel(x, y, qRgb(x * 255 / 175, y * 255 / 120, (x + y) % 64 + 96));
    }
  }
  const QString path = Path(name);
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path;
}

QString Fixtures::Text(const QString& name) const {
  const QString path = Path(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture\n");
  return path;
}

LevelImage ConvertedWith(const std::string& path, const ConversionSettings& settings) {
  SourcePicture picture = LoadSource(path);
  LevelImage image;
  DitherGenerator dither;
  ConvertImage(picture.Pixels().view, settings, image, dither);
  return image;
}

void RunPosted() { QCoreApplication::sendPostedEvents(); }

void WaitIdle(const TMainForm& form) {
  EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.Busy(); }, 20000));
}

}  // namespace zektrel
