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
  bool fifo = false;  // made as a FIFO with no writer, `bytes` unused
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

// Files that would cost far more time or memory than their size can justify, and files whose
// readers' own messages must become one reason.
BadFile JpegScanFlood();            // 2048 x 2048 gray: one refinement scan of EOB runs, 499 times
BadFile JpegProgressiveCutShort();  // 16384 x 16384 colour progressive, cut in its first scan
BadFile JpegArithmeticProgressive();  // the same, arithmetic-coded
BadFile JpegScanComponentMismatch();  // 16384 x 16384, three components, a scan codes only one
BadFile JpegTooWide();                // 65,535 pixels wide
BadFile JpegUnsupportedSampling();    // 4 x 4 luma with 1 x 1 chroma
BadFile BmpRleBomb();                 // RLE8, 16000 x 16000 in 17 kB of runs
BadFile PngOneBitBomb();              // 1-bit gray, 16384 x 16384, deflated flat rows
BadFile PngBadCrc();                  // a 136 x 96 PNG whose IHDR CRC is wrong
BadFile JpegTwelveBit();              // a 12-bit frame (SOF1)
BadFile JpegLossless();               // a lossless frame (SOF3)
BadFile JpegHierarchical();           // a hierarchical frame (SOF5)
BadFile BmpCompressedAsJpeg();        // compression 4, 0 bits a pixel
BadFile BmpCompressedAsPng();         // compression 5
BadFile Bmp64Bit();                   // 64 bits a pixel
BadFile BmpZeroBits();                // 0 bits a pixel, uncompressed
BadFile BmpOverlappingMasks();        // 16-bit bit fields whose green mask takes red's bits
BadFile PngTextBomb();                // 136 x 96 gray, then a tEXt chunk declaring 2^31 - 1 bytes
BadFile PngLateTextBomb();  // 64 kB of noise rows, then a zTXt chunk declaring 2^31 - 1 bytes
BadFile PngExifBadCrc();    // 136 x 96 RGB whose eXIf chunk (turned right) fails its CRC
BadFile TiffBomb();         // a 64 x 48 RGB TIFF whose directory declares 16000 x 16000
BadFile GifBomb();          // a GIF's logical screen of 16000 x 16000 in 200 bytes
BadFile WebpBomb();         // a lossless WebP declaring 16383 x 16383, cut to 200 bytes
BadFile HeifBomb();         // a 64 x 48 HEIC whose image size box says 16000 x 16000
BadFile AvifBomb();         // a 64 x 48 AVIF whose image size box says 16000 x 16000
BadFile PngThinWide();      // gray, 1,000,000 x 1: fitted, 687,500 rows of pad under 2 kB
BadFile PngThinTall();      // gray, 1 x 1,000,000: fitted, 1,454,545 columns of pad a row
BadFile BmpOneBitWith256Colours();  // 1-bit, 256 colours declared and written
BadFile FifoNamedJpg();             // a FIFO with no writer
BadFile FifoNamedZkt();             // the same, named as a .zkt file
BadFile BmpRealisticSize();         // a whole 1200 x 900 24-bit BMP
BadFile PngRealisticSize();         // a whole 1200 x 900 RGB PNG

// JPEGs whose data never comes to its end, as the tests follow them with gigabytes of zeros: a
// 136 x 96 picture.
BadFile JpegCutInItsScan();              // sequential, its first half: the zeros decode as data
BadFile JpegProgressiveCutInItsScans();  // progressive, 40 bytes into its second scan
BadFile JpegRestartsCutInItsScan();      // a restart marker after every MCU row, its first half
BadFile JpegCutInItsHeader();            // the start of image and the JFIF segment alone

// Plain bad files.
BadFile TextNamedJpg();
BadFile EmptyJpg();
BadFile JpegNamedBmp();
BadFile TruncatedBmp();
BadFile ZektrelBadHeader();
BadFile ZektrelCutInPixels();

// A PNG of noise rows: `depth` bits, colour type `colourType` (a palette gets 256 colours), with
// a transparent colour (tRNS) if asked.
Bytes PngOf(int width, int height, int depth, int colourType, bool transparent);

// A good picture, large enough to convert: 136 x 96.
Bytes GoodJpeg();
// Made like JpegThousandsOfScans, but with 384 scans.
Bytes JpegFewScans();

}  // namespace zektrel::test
