// ReadZektrel on any bytes: the header is accepted or refused with the format error, an accepted
// file always gives a four-level image and a bounded text, and the image survives a rewrite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/zektrel_file.h"
#include "datafile/zektrel_format.h"
#include "fuzz/check.h"
#include "fuzz/temp_input.h"

namespace zektrel {
namespace {

bool FourLevels(const LevelImage& image) {
  for (int y = 0; y < LevelImage::kHeight; ++y) {
    for (int x = 0; x < LevelImage::kWidth; ++x) {
      const int v = image.At(x, y);
      if (v != 0 && v != 85 && v != 170 && v != 255) return false;
    }
  }
  return true;
}

bool HeaderAcceptable(std::string_view bytes) {
  if (bytes.size() < kZektrelHeaderBytes) return false;
  const int rowBytes = static_cast<std::uint8_t>(bytes[0]);
  const int rows = static_cast<std::uint8_t>(bytes[1]);
  return rowBytes >= 1 && rowBytes <= 32 && rows >= 1 && rows <= 88;
}

void Check(std::string_view bytes) {
  const std::string& path = fuzz::ScratchPath("picture.zkt");
  fuzz::WriteScratch(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

  ZektrelContents fromBytes;
  ZektrelContents fromFile;
  try {
    fromBytes = ParseZektrel(bytes);
  } catch (const ZektrelFormatError&) {
    ZEKTREL_FUZZ_CHECK(!HeaderAcceptable(bytes));
    bool refused = false;
    try {
      ReadZektrel(path);
    } catch (const ZektrelFormatError&) {
      refused = true;
    }
    ZEKTREL_FUZZ_CHECK(refused);
    return;
  }
  ZEKTREL_FUZZ_CHECK(HeaderAcceptable(bytes));
  fromFile = ReadZektrel(path);
  ZEKTREL_FUZZ_CHECK(fromFile.image == fromBytes.image);
  ZEKTREL_FUZZ_CHECK(fromFile.textPresent == fromBytes.textPresent);
  ZEKTREL_FUZZ_CHECK(fromFile.text == fromBytes.text);

  ZEKTREL_FUZZ_CHECK(FourLevels(fromBytes.image));
  ZEKTREL_FUZZ_CHECK(fromBytes.text.size() <= kZektrelMaxReadText);
  ZEKTREL_FUZZ_CHECK(fromBytes.text.find('\0') == std::string::npos);
  ZEKTREL_FUZZ_CHECK(fromBytes.textPresent || fromBytes.text.empty());
  ZEKTREL_FUZZ_CHECK(bytes.substr(kZektrelHeaderBytes).find(fromBytes.text) != std::string::npos);

  // Whatever was read can be saved again: the image comes back whole, the text as its start.
  const ZektrelContents again = ParseZektrel(EncodeZektrel(fromBytes.image, fromBytes.text));
  ZEKTREL_FUZZ_CHECK(again.image == fromBytes.image);
  ZEKTREL_FUZZ_CHECK(fromBytes.text.starts_with(again.text));
  ZEKTREL_FUZZ_CHECK(again.text.size() <= kZektrelMaxWrittenText);
}

}  // namespace
}  // namespace zektrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zektrel::Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
