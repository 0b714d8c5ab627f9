#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "source/jpeg_data.h"
#include "source/jpeg_region.h"
#include "source/picture_faults.h"
#include "source/pixel_memory.h"

struct jpeg_decompress_struct;

namespace zektrel {

// Hands compressed bytes in memory to libjpeg in place of InstallJpegSource, which is what
// pictures use: tests put a failing reader here to stop a decode part way.
using JpegSourceInstaller = void (*)(jpeg_decompress_struct*, const unsigned char*, unsigned long);

// libjpeg's warnings: how many, and the text of the first.
struct JpegMessages {
  int warnings = 0;
  std::string firstWarning;
  bool firstCutShort = false;  // the first warning is the data's early end
};

struct JpegHeader {
  int width = 0;
  int height = 0;
  std::int64_t streamedBytes = 0;  // the memory decoding takes with the rows streamed
  std::int64_t heldBytes = 0;      // and with the whole bitmap held
  // The payload of its first Exif APP1 segment ("Exif\0\0", then the TIFF header); empty when
  // it has none.
  std::vector<std::uint8_t> exif;
};

// Reads the header only, as far into the data as its segments go (no further than
// kJpegHeaderReadBytes). Throws SourceLoadError with the reason libjpeg gives, or when the
// declared size is over the source limit or its file's budget.
JpegHeader ReadJpegHeader(const JpegData& data, JpegMessages& messages);

// Where decoded BGR rows go: one bitmap, or a few rows at a time to a consumer. Called from
// between libjpeg's calls, so none of these may throw.
class JpegRowTarget {
 public:
  virtual ~JpegRowTarget() = default;
  // The accepted size, before the first row; false when the rows cannot be held.
  virtual bool Start(int width, int height) noexcept = 0;
  // Where row y goes: width x 3 bytes.
  virtual std::uint8_t* Row(int y) noexcept = 0;
  // Row y is complete; false stops the decoding.
  virtual bool RowDone(int y) noexcept = 0;
  // A multi-scan file's scans are being read, before its first row: `done` of about `of` steps
  // (libjpeg's estimate, which may grow as more scans come than it expected); false stops the
  // decoding before any row.
  virtual bool Scanning(long /*done*/, long /*of*/) noexcept { return true; }
};

struct JpegOutcome {
  int width = 0;  // 0 x 0 when decompression never started
  int height = 0;
  int rows = 0;                                     // rows decoded
  std::string error;                                // empty when the decode ran to the last row
  PictureFault fault = PictureFault::DecodeFailed;  // the error's kind
};

// Decodes at full scale with the float IDCT and block smoothing into `target`; one-component
// files go through the 236-colour quantizer, four-component (CMYK/YCCK) files are turned into BGR.
// Only the region's rows are handed over (for a grayscale file also the rows above it), each in
// a row of the picture's full width with at least the region's columns decoded; `rows` is then
// one past the last row handed over. The data is read no further than JpegReadLimit of the
// declared size; what lies beyond is as if the file ended there.
JpegOutcome DecodeJpegRows(const JpegData& data, JpegMessages& messages, JpegRowTarget& target,
                           const JpegRegion& region = {}, JpegSourceInstaller install = nullptr);

// Packed BGR rows, top to bottom. After an error the rows decoded so far stay and the rest are
// white; an error before decompression started leaves 0 x 0.
struct JpegBitmap {
  int width = 0;
  int height = 0;
  LargeBuffer pixels;
  std::string error;                                // empty when the decode ran to the last row
  PictureFault fault = PictureFault::DecodeFailed;  // the error's kind
};

struct DecodeProgress;

// DecodeJpegRows into one bitmap; `progress`, when given, counts the rows and can stop it.
JpegBitmap DecodeJpeg(const JpegData& data, JpegMessages& messages,
                      JpegSourceInstaller install = nullptr, DecodeProgress* progress = nullptr);

}  // namespace zektrel
