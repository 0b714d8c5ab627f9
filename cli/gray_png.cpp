/*
 * Enlarges a level image by a whole factor and saves it as a gray PNG through a temporary file.
 */
#include "cli/gray_png.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <string>

namespace zektrel {

void WriteGrayPng(const std::string& path, const LevelImage& image, int scale) {
  QImage png(LevelImage::kWidth * scale, LevelImage::kHeight * scale, QImage::Format_Grayscale8);
  if (png.isNull()) {
    throw PngWriteError("no memory for a preview of scale " + std::to_string(scale));
  }
  for (int y = 0; y < png.height(); ++y) {
    // Integer division picks the source row: at scale 3, rows 0 to 2 read image row 0 and row 3
    // reads image row 1.
    const std::uint8_t* levels = image.Row(y / scale);
    std::uint8_t* row = png.scanLine(y);
    for (int x = 0; x < png.width(); ++x) {
      row[x] = levels[x / scale];
    }
  }
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || !png.save(&file, "PNG") || !file.commit()) {
    throw PngWriteError(file.errorString().toStdString());
  }
}

}  // namespace zektrel
