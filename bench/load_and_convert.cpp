// Loads one source picture and converts it once with the default settings, as opening a file in
// the window does; for measuring peak memory: load_and_convert PICTURE
#include <cstdio>
#include <exception>

#include "engine/convert.h"
#include "source/source_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_and_convert PICTURE\n");
    return 2;
  }
  try {
    zektrel::SourcePicture picture = zektrel::LoadSource(argv[1]);
    const zektrel::RgbView view = picture.Pixels().view;
    zektrel::LevelImage output;
    zektrel::DitherGenerator dither;
    zektrel::ConvertImage(view, zektrel::ConversionSettings(), output, dither);
    unsigned sum = 0;
    for (int y = 0; y < zektrel::LevelImage::kHeight; ++y) sum += output.At(64, y);
    std::printf("%d x %d, middle column sum %u\n", view.Width(), view.Height(), sum);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
