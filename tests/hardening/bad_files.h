#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zektrel::test {

using Bytes = std::vector<std::uint8_t>;

// A file from anywhere, as the tests hand it to the loaders, zkt and the workspace.
struct BadFile {
  std::string name;  // the file name the test gives it, extension included
  Bytes bytes;
};

// The known attacks on the picture readers, each small.
BadFile JpegHugeSizeTinyData();          // a 47 x 33 JPEG relabelled 16384 x 16384
BadFile JpegThousandsOfScans();          // progressive, one band and bit a scan: 2,112 scans
BadFile JpegCorruptHuffmanTable();       // more codes of one length than the length allows
BadFile JpegCorruptHuffmanTableLater();  // the same, in the table before a later scan
BadFile BmpHugeSizeTinyData();           // the headers of a 16384 x 16384 picture and one row
BadFile BmpRleHugeSizeTinyData();        // run-length 8-bit, 16000 x 16000, ends at once
BadFile BmpPaletteTooLarge();            // 8-bit, 70,000 colours declared
BadFile BmpPaletteTooSmall();            // 8-bit, 2 colours declared, pixels use up to 255
BadFile BmpOffsetPastTheEnd();           // pixel offset beyond the end of the file
BadFile BmpOffsetIntoTheHeader();        // pixel offset 0
BadFile PngHugeSizeTinyData();  // 16-bit RGBA, 16384 x 16384: 20 kB of comment, 4 bytes of rows

// Plain bad files.
BadFile TextNamedJpg();
BadFile EmptyJpg();
BadFile JpegNamedBmp();
BadFile TruncatedBmp();
BadFile ZektrelBadHeader();
BadFile ZektrelCutInPixels();

// A good picture, large enough to convert: 136 x 96.
Bytes GoodJpeg();
// Made like JpegThousandsOfScans, but with 384 scans.
Bytes JpegFewScans();

}  // namespace zektrel::test
