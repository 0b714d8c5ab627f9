#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/image.h"
#include "engine/turn.h"

namespace zektrel {

// The file cannot be read, its header or bitmap is rejected, or it is too large to hold.
// reason() is the fault in plain words, the same for every front end ("damaged PNG (CRC error in
// IHDR)"); what() puts the file's path before it.
class SourceLoadError : public std::runtime_error {
 public:
  // Which kind of fault it is.
  enum class Cause { Rejected, Unreadable, Damaged, TooLarge };

  explicit SourceLoadError(const std::string& reason, Cause cause = Cause::Rejected)
      : SourceLoadError(reason, cause, reason) {}
  SourceLoadError(const std::string& what, Cause cause, std::string reason)
      : std::runtime_error(what), cause_(cause), reason_(std::move(reason)) {}
  Cause cause() const { return cause_; }
  const std::string& reason() const { return reason_; }

 private:
  Cause cause_;
  std::string reason_;
};

// Decoding failed part way; the picture keeps the rows decoded so far (white below them).
// what() is the fault in plain words.
class SourceDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loaded JPEG, BMP or PNG picture. A JPEG keeps its file's bytes and is decoded once, when its
// pixels are first needed; the decoded bitmap is then reused for every conversion and the view.
class SourcePicture {
 public:
  struct Impl;
  explicit SourcePicture(std::unique_ptr<Impl> impl);
  SourcePicture(SourcePicture&&) noexcept;
  SourcePicture& operator=(SourcePicture&&) noexcept;
  ~SourcePicture();

  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

enum class SourceKind { None, Jpeg, Bmp, Png };

// The kind a file is loaded as, by its name's extension alone, without regard to ASCII case:
// ".jpg" and ".jpeg", ".bmp", ".png"; None for any other name.
SourceKind SourceKindOf(const std::string& path);

// Loads by extension alone (SourceKindOf). Throws SourceLoadError.
SourcePicture LoadSource(const std::string& path);

int SourceWidth(const SourcePicture& picture);
int SourceHeight(const SourcePicture& picture);

// What a long decode reports while it runs, and how its owner stops it from another thread.
struct DecodeProgress {
  std::atomic<int> rows{0};       // rows decoded so far
  std::atomic<int> height{0};     // of this many; 0 until the decode has started
  std::atomic<bool> stop{false};  // set: the decode ends at the next row, as if the file ended
};

// The picture's pixels, read in place. The first call on a JPEG decodes it; a decoding failure
// throws SourceDecodeError once, and from then on the partly decoded pixels are returned without
// error (an error before decompression started, which is any error in a progressive file, leaves
// a 0 x 0 picture).
// `progress`, when given, counts the decoded rows and can stop the decode.
RgbView SourceToRgb(SourcePicture& picture, DecodeProgress* progress = nullptr);

// The turn that stands the picture upright, from the EXIF Orientation tag of a JPEG or PNG;
// kUnturned for a picture without one. The pixels are always the stored ones, unturned.
Turn SourceOrientation(const SourcePicture& picture);

// The first warning the picture's reader gave (a JPEG cut short, a PNG chunk it skipped), or
// empty.
std::string SourceWarning(const SourcePicture& picture);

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
