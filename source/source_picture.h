#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine/turn.h"
#include "source/machine.h"
#include "source/picture_faults.h"

namespace zektrel {

// The file cannot be read, its header or bitmap is rejected, or it is too large to hold.
// reason() is the fault in plain words, the same for every front end ("damaged PNG (CRC error in
// IHDR)"); what() puts the file's path before it. fault() is its kind (its row of words), and
// detail() what the window's words show of it: the system's reason, or the whole reason.
class SourceLoadError : public std::runtime_error {
 public:
  explicit SourceLoadError(const std::string& reason,
                           PictureFault fault = PictureFault::NotTheFormat, std::string detail = {})
      : SourceLoadError(reason, PictureReason{fault, reason, std::move(detail)}) {}
  SourceLoadError(const std::string& what, PictureReason reason)
      : std::runtime_error(what), reason_(std::move(reason)) {
    if (reason_.detail.empty()) reason_.detail = reason_.text;
  }
  PictureFault fault() const { return reason_.fault; }
  const std::string& reason() const { return reason_.text; }
  const std::string& detail() const { return reason_.detail; }
  const PictureReason& words() const { return reason_; }

 private:
  PictureReason reason_;
};

// Decoding failed part way while rows were streamed into a conversion (PictureRows).
// what() is the fault in plain words; words() has its kind.
class SourceDecodeError : public std::runtime_error {
 public:
  explicit SourceDecodeError(PictureReason reason)
      : std::runtime_error(reason.text), reason_(std::move(reason)) {}
  const PictureReason& words() const { return reason_; }

 private:
  PictureReason reason_;
};

// A streamed conversion's rows were stopped by their owner (PictureRows' stop): the conversion
// ends without a result.
class DecodeStopped : public std::runtime_error {
 public:
  DecodeStopped() : std::runtime_error("stopped") {}
};

// What a long decode reports while it runs, and how its owner stops it from another thread.
struct DecodeProgress {
  // The work done, in rows: the rows decoded so far, after the scans of a multi-scan file, which
  // count as several times its height.
  std::atomic<int> rows{0};
  std::atomic<int> height{0};     // of this many; 0 until the decode has started
  std::atomic<bool> stop{false};  // set: the decode ends at the next row, as if the file ended
};

// A picture's pixels, and why they are only a part of it.
struct SourcePixels {
  RgbView view;
  // Decoding failed part way: the rows decoded before the fault are kept, white below them (an
  // error before decompression started, which is any error in a progressive file, leaves 0 x 0).
  std::optional<std::string> error;
  PictureFault fault = PictureFault::DecodeFailed;  // the error's kind
};

using RowConsumer = std::function<void(const std::uint8_t* bgr)>;

// Where a streamed JPEG is decoded: on a second thread, so that decoding and consuming overlap
// (for a core to spare), or row by row on the calling thread, each row consumed while it is
// still in the cache (when every core is busy anyway).
enum class DecodeThread { Second, Same };

class JpegData;
struct JpegMessages;
struct JpegOutcome;
class PictureRows;

// A loaded picture of one of the source formats, held by its decoder (source/source_decoder.h).
// A JPEG keeps its file open and is decoded once, read from the file as the decoder asks, when
// its pixels are first needed (then reused for every conversion and the view), or streamed once
// into a conversion; every other format is decoded as it is loaded.
class SourcePicture {
 public:
  struct Impl;  // what its decoder holds (source/source_decoder.h)
  // A streamed decode of the kept file (row_stream.cpp).
  using StreamedDecode = std::function<JpegOutcome(const JpegData& data, JpegMessages& messages)>;

  SourcePicture(SourcePicture&&) noexcept;
  SourcePicture& operator=(SourcePicture&&) noexcept;
  ~SourcePicture();

  // The stored size; 0 x 0 for an empty file, and for a JPEG whose rows were streamed.
  int Width() const;
  int Height() const;

  // The pixels, read in place. The first call on a JPEG decodes it; every call gives the same
  // answer. `progress`, when given, counts the decoded rows and can stop the decode.
  SourcePixels Pixels(DecodeProgress* progress = nullptr);

  // Hands rows firstRow .. endRow - 1 to `consume`, top to bottom, on the calling thread. A JPEG
  // not decoded yet is decoded meanwhile, as `thread` says, a few rows at a time, so the picture
  // is never held whole, and no further than endRow; such a picture is spent afterwards (0 x 0).
  // After a decode failure the remaining rows are white and the fault is returned.
  std::optional<std::string> StreamRows(int firstRow, int endRow, const RowConsumer& consume,
                                        DecodeThread thread);

  // The turn that stands the picture upright, from its EXIF Orientation tag; kUnturned for a
  // picture without one. The pixels are always the stored ones, unturned.
  Turn Orientation() const;

  // A name that says another format than the file's first bytes, and the first warning the
  // picture's reader gave (a JPEG cut short, a PNG chunk it skipped), each with its kind.
  std::vector<PictureReason> Warnings() const;
  // The same in zkt's words, on one line ("; " between them), or empty.
  std::string Warning() const;

 private:
  SourcePicture(std::unique_ptr<Impl> impl, std::optional<PictureReason> nameWarning);
  friend SourcePicture LoadSource(const std::string& path, CoreShare share);
  friend class PictureRows;

  // The file of a JPEG not decoded yet; null once it is decoded or spent, and for a picture
  // decoded as it loaded.
  const JpegData* Undecoded() const;
  // The picture's one decode, run by `decode` on Undecoded() with its rows not kept: the file is
  // let go afterwards whatever happens, and the picture is spent. Returns the decode's fault.
  std::optional<PictureReason> Spend(const StreamedDecode& decode);

  std::unique_ptr<Impl> impl_;
  std::optional<PictureReason> nameWarning_;
};

// Loads as the file's first bytes say (SourceFormatOfBytes); a format decoded as it loads keeps
// no more than `share` of the cores busy (a batch's job its own share, a single picture the whole
// machine's idle cores). Throws SourceLoadError.
SourcePicture LoadSource(const std::string& path, CoreShare share = ShareOfCores(1));

// What a picture will cost before it is loaded: its header, read without the body.
struct SourceEstimate {
  int width = 0;
  int height = 0;
  // The most memory loading and converting it takes at once, rows streamed as zkt streams them
  // (streamedBytes) and the whole picture held as the window holds it (heldBytes).
  std::int64_t streamedBytes = 0;
  std::int64_t heldBytes = 0;
};

// Reads only the header. Throws SourceLoadError for every picture LoadSource would refuse from
// its header and size alone.
SourceEstimate EstimateSource(const std::string& path);

}  // namespace zektrel
