#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "engine/convert.h"
#include "source/jpeg_bands.h"
#include "source/source_picture.h"

namespace zektrel {

// A picture's rows for a streamed conversion, with `share` of the cores for it. A JPEG not decoded
// yet is reconstructed only in the window, and spent afterwards: on the converting thread with one
// idle core; with more, on a second thread, or in parts, one decoder and thread each, where the
// file can be split. A decode failure throws SourceDecodeError once every part has ended (the parts
// then hold no whole decode's rows), which ends the conversion. Once `stop` is set, the next row
// of any part throws DecodeStopped instead, after every part has ended.
class PictureRows final : public RowSource {
 public:
  PictureRows(SourcePicture& picture, CoreShare share, const std::atomic<bool>* stop = nullptr);
  std::vector<int> Splits(const SourceRect& window) override;
  void Feed(std::span<const RowPart> parts) override;

 private:
  void FeedSpending(const SourcePicture::StreamedDecode& decode);

  SourcePicture& picture_;
  const CoreShare share_;
  const std::atomic<bool>* stop_;
  JpegLayout layout_;
};

}  // namespace zektrel
