#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/turn.h"
#include "source/machine.h"
#include "source/source_picture.h"

namespace zektrel {

class SourceFile;
struct SourceFormat;

// A loaded picture as its decoder holds it; SourcePicture answers through it. Either its file is
// kept and decoded as rows when first needed (Undecoded, Spend: a JPEG), or it was decoded into
// a bitmap as it loaded (HeldBitmap).
struct SourcePicture::Impl {
  virtual ~Impl() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual SourcePixels Pixels(DecodeProgress* progress) = 0;
  virtual const JpegData* Undecoded() const { return nullptr; }
  // Only called while Undecoded() is not null.
  virtual std::optional<PictureReason> Spend(const StreamedDecode& decode);
  // The first warning the decoder gave so far.
  virtual std::optional<PictureReason> DecoderWarning() const = 0;

  Turn orientation;
};

// How one kind of file is read: every row of kSourceFormats points at one. The loader asks
// each in the table's order whether the file's first bytes are its signature, then reads the
// header within its budget before any pixel is allocated, then loads.
struct SourceDecoder {
  // The file's first bytes (kSignatureBytes, fewer for a shorter file) are this format's.
  bool (*recognises)(std::span<const std::uint8_t> head);
  // Size and cost from the header alone. Throws SourceLoadError.
  SourceEstimate (*estimate)(const SourceFile& file, const SourceFormat& format);
  // The header checked, then the file kept or the bitmap decoded, a decoder that decodes as it
  // loads keeping no more than `share` of the cores busy. Throws SourceLoadError.
  std::unique_ptr<SourcePicture::Impl> (*load)(const SourceFile& file, const SourceFormat& format,
                                               CoreShare share);
  // Its reading loads the Qt image module, which a program running readers on threads of its
  // own prepares first (PrepareQtImage).
  bool usesQt;
};

// The first `count` bytes of the file, fewer where it ends: a header to check.
std::vector<std::uint8_t> ReadHead(const SourceFile& file, std::size_t count);

// As many first bytes as any signature needs.
inline constexpr std::size_t kSignatureBytes = 32;

}  // namespace zektrel
