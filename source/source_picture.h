#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/image.h"

namespace zektrel {

// The file cannot be read, its header or bitmap is rejected, or it is too large to hold.
class SourceLoadError : public std::runtime_error {
 public:
  // Which of those it is, for a message in plain words.
  enum class Cause { Rejected, Unreadable, Damaged, TooLarge };

  explicit SourceLoadError(const std::string& what, Cause cause = Cause::Rejected)
      : std::runtime_error(what), cause_(cause) {}
  Cause cause() const { return cause_; }

 private:
  Cause cause_;
};

// Decoding failed part way; the picture keeps the rows decoded so far (white below them).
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

// The first warning the JPEG decoder gave (a file cut short, say), or empty.
std::string SourceWarning(const SourcePicture& picture);

}  // namespace zektrel
