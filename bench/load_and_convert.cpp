// Loads one source picture and turns it into 24-bit pixels, as one conversion does; for measuring
// peak memory: load_and_convert PICTURE
#include <cstdio>
#include <exception>

#include "source/source_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_and_convert PICTURE\n");
    return 2;
  }
  try {
    zektrel::SourcePicture picture = zektrel::LoadSource(argv[1]);
    const zektrel::RgbView view = zektrel::SourceToRgb(picture);
    unsigned sum = 0;
    for (int y = 0; y < view.Height(); y += 97) sum += view.Row(y)[0];
    std::printf("%d x %d, sample sum %u\n", view.Width(), view.Height(), sum);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
