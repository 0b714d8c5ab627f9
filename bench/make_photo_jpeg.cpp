// Writes the benchmark's 24-megapixel photograph-like JPEG, for timing other decoders on it:
// make_photo_jpeg OUT.jpg [WIDTH HEIGHT [422]]   (6000 x 4000 and 4:2:0 unless given)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/photo.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4 && !(argc == 5 && std::string(argv[4]) == "422")) {
    std::fprintf(stderr, "usage: make_photo_jpeg OUT.jpg [WIDTH HEIGHT [422]]\n");
    return 2;
  }
  const int width = argc >= 4 ? std::atoi(argv[2]) : 6000;
  const int height = argc >= 4 ? std::atoi(argv[3]) : 4000;
  const std::vector<std::uint8_t> bytes =
      zektrel::EncodeJpeg(zektrel::MakePhoto(width, height), argc == 5 ? 1 : 2);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out.good() ? 0 : 1;
}
