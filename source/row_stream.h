#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/convert.h"
#include "source/jpeg_bands.h"
#include "source/source_picture.h"

namespace zektrel {

using RowConsumer = std::function<void(const std::uint8_t* bgr)>;

// Where a streamed JPEG is decoded: on a second thread, so that decoding and consuming overlap
// (for a core to spare), or row by row on the calling thread, each row consumed while it is
// still in the cache (when every core is busy anyway).
enum class DecodeThread { Second, Same };

// Hands rows firstRow .. endRow - 1 of the picture to `consume`, top to bottom, on the calling
// thread. A JPEG not decoded yet is decoded meanwhile, as `thread` says, a few rows at a time,
// so the picture is never held whole, and no further than endRow; such a picture is spent
// afterwards (0 x 0). After a decode failure the remaining rows are white and SourceDecodeError
// is thrown once every row has been handed over, as SourceToRgb would.
void StreamSourceRows(SourcePicture& picture, int firstRow, int endRow, const RowConsumer& consume,
                      DecodeThread thread);

// A picture's rows for a streamed conversion, with `share` of the cores for it. A JPEG not decoded
// yet is reconstructed only in the window, and spent afterwards: on the converting thread with one
// core; with more, on a second thread, or in parts, one decoder and thread each, where the file
// can be split. A decode failure throws SourceDecodeError once every part has ended (the parts
// then hold no whole decode's rows).
class PictureRows final : public RowSource {
 public:
  PictureRows(SourcePicture& picture, CoreShare share);
  std::vector<int> Splits(const SourceRect& window) override;
  void Feed(std::span<const RowPart> parts) override;

 private:
  SourcePicture& picture_;
  const CoreShare share_;
  JpegLayout layout_;
};

}  // namespace zektrel
