// Writes the benchmark's 24-megapixel photograph-like JPEG, for timing other decoders on it:
// make_photo_jpeg OUT.jpg
#include <cstdio>
#include <fstream>

#include "bench/photo_jpeg.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_photo_jpeg OUT.jpg\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = zektrel::bench::PhotoLikeJpeg(6000, 4000);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.good() ? 0 : 1;
}
