#include "source/jpeg_bands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "source/reason_format.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// Fewer pixels than this a band are not worth a decoder of their own.
constexpr std::int64_t kPixelsPerDecoder = std::int64_t{1} << 19;
// Past this many decoders, each reading every row above its band, more are slower.
constexpr int kMaxSkippingDecoders = 8;
// Decoders of restart sub-streams share no work; this many still gain.
constexpr int kMaxRestartDecoders = 15;
// What reading a row costs a decoder that skips it, against decoding it: its entropy decoding
// (djpeg -skip over all but the last rows of 20- and 24-megapixel photos: 0.50-0.53).
constexpr double kSkipCost = 0.5;
// More decoders than come this close to the least time any number of them can take only burn
// processor time.
constexpr double kNearFloor = 1.08;

// The data read a piece at a time in file order, for the walk over its markers.
class Pieces {
 public:
  explicit Pieces(const JpegData& data) : data_(data), piece_(kPieceBytes) {}

  // The byte at `at`, or -1 past the data's end (or where the file cannot be read).
  int At(std::int64_t at) {
    if (at < start_ || at >= start_ + count_) {
      std::size_t got = 0;
      start_ = at;
      const bool failed = data_.Read(piece_.data(), piece_.size(), at, got) != 0;
      count_ = failed ? 0 : static_cast<std::int64_t>(got);
      if (count_ == 0) return -1;
    }
    return piece_[static_cast<std::size_t>(at - start_)];
  }
  int Big16(std::int64_t at) {
    const int high = At(at), low = At(at + 1);
    return high < 0 || low < 0 ? -1 : high << 8 | low;
  }
  // The offset of the first 0xFF from `at` on, before `end`; -1 where there is none.
  std::int64_t NextFF(std::int64_t at, std::int64_t end) {
    while (at < end) {
      if (At(at) < 0) return -1;
      const std::uint8_t* from = piece_.data() + (at - start_);
      const std::size_t left = static_cast<std::size_t>(std::min(end, start_ + count_) - at);
      if (const void* found = std::memchr(from, 0xFF, left)) {
        return at + (static_cast<const std::uint8_t*>(found) - from);
      }
      at += static_cast<std::int64_t>(left);
    }
    return -1;
  }

 private:
  static constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
  const JpegData& data_;
  std::vector<std::uint8_t> piece_;
  std::int64_t start_ = 0;
  std::int64_t count_ = 0;
};

// The offsets of every restart interval's data, when a marker ends each interval in sequence
// and the scan ends with the picture within `end`; empty otherwise.
std::vector<std::size_t> RestartIntervals(Pieces& data, std::int64_t scan, std::int64_t end,
                                          std::size_t expected) {
  std::vector<std::size_t> intervals{static_cast<std::size_t>(scan)};
  std::int64_t at = scan;
  while (true) {
    const std::int64_t ff = data.NextFF(at, end);
    if (ff < 0) return {};
    const int code = data.At(ff + 1);
    if (code < 0) return {};
    if (code == 0x00 || code == 0xFF) {  // a stuffed byte, or fill before a marker
      at = ff + 1;
      continue;
    }
    if (code == 0xD9) break;
    const bool next = code == static_cast<int>(0xD0 + (intervals.size() - 1) % 8);
    if (!next || static_cast<std::size_t>(ff) == intervals.back()) return {};
    intervals.push_back(static_cast<std::size_t>(ff + 2));
    at = ff + 2;
  }
  if (intervals.size() != expected) return {};
  return intervals;
}

// One band's rows of a bitmap that several bands fill at once; `progress` counts the rows of
// all of them, and its stop ends every band at its next row.
class BitmapRows final : public JpegRowTarget {
 public:
  BitmapRows(std::uint8_t* pixels, std::size_t stride, int firstRow, DecodeProgress* progress)
      : pixels_(pixels), stride_(stride), endRow_(firstRow), progress_(progress) {}
  bool Start(int, int) noexcept override { return true; }
  std::uint8_t* Row(int y) noexcept override { return pixels_ + y * stride_; }
  bool RowDone(int y) noexcept override {
    endRow_ = y + 1;
    if (progress_ == nullptr) return true;
    progress_->rows.fetch_add(1, std::memory_order_relaxed);
    return !progress_->stop.load(std::memory_order_relaxed);
  }
  int EndRow() const { return endRow_; }  // one past the last row handed over

 private:
  std::uint8_t* pixels_;
  std::size_t stride_;
  int endRow_;
  DecodeProgress* progress_;
};

}  // namespace

JpegLayout ReadJpegLayout(const JpegData& data) {
  JpegLayout layout;
  Pieces bytes(data);
  if (bytes.At(0) != 0xFF || bytes.At(1) != 0xD8) return layout;
  std::int64_t at = 2;
  int restartInterval = 0;
  int components = 0;
  int maxH = 1, maxV = 1;
  bool covered = false;
  // The segments are read no further than a decoder reads them.
  std::int64_t end = std::min(data.Size(), kJpegHeaderReadBytes);
  while (true) {
    if (at >= end || bytes.At(at) != 0xFF) return layout;
    while (at < end && bytes.At(at) == 0xFF) ++at;
    const int code = bytes.At(at++);
    const int length = bytes.Big16(at);
    if (code < 0 || length < 2 || at + length > end) return layout;
    const std::int64_t segment = at + 2;  // its bytes after the length
    const std::int64_t size = length - 2;
    at += length;
    if (code == 0xC0 || code == 0xC1) {  // baseline or extended sequential, Huffman-coded
      if (size < 6 || bytes.At(segment) != 8) return layout;
      layout.height = bytes.Big16(segment + 1);
      layout.width = bytes.Big16(segment + 3);
      layout.heightOffset = static_cast<std::size_t>(segment + 1);
      components = bytes.At(segment + 5);
      if (components != 3 || size < 6 + 3 * 3) return layout;
      const auto h = [&](int c) { return bytes.At(segment + 6 + 3 * c + 1) >> 4; };
      const auto v = [&](int c) { return bytes.At(segment + 6 + 3 * c + 1) & 15; };
      covered = h(0) >= 1 && h(0) <= 2 && v(0) >= 1 && v(0) <= 2 && h(1) == 1 && v(1) == 1 &&
                h(2) == 1 && v(2) == 1;
      maxH = h(0);
      maxV = v(0);
      end = std::min(data.Size(), JpegReadLimit(layout.width, layout.height));
    } else if ((code >= 0xC2 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)) {
      return layout;  // progressive, lossless or arithmetic-coded
    } else if (code == 0xDD && size >= 2) {
      restartInterval = bytes.Big16(segment);
    } else if (code == 0xDA) {
      layout.headerLength = static_cast<std::size_t>(at);
      if (size < 1 || bytes.At(segment) != components) return layout;
      break;
    }
  }
  if (!covered || layout.width == 0 || layout.height == 0) return layout;
  layout.splittable = true;
  layout.mcuHeight = maxV * 8;

  const int mcusPerRow = (layout.width + maxH * 8 - 1) / (maxH * 8);
  if (restartInterval == 0 || restartInterval % mcusPerRow != 0) return layout;
  const int rowsPer = restartInterval / mcusPerRow;
  const int mcuRows = (layout.height + layout.mcuHeight - 1) / layout.mcuHeight;
  layout.intervals =
      RestartIntervals(bytes, at, end, static_cast<std::size_t>((mcuRows + rowsPer - 1) / rowsPer));
  if (!layout.intervals.empty()) layout.restartRows = rowsPer;
  return layout;
}

namespace {

// The time, in rows decoded, that each of `decoders` decoders skipping to their bands spends
// on rect when the bands are split as JpegBandSplits splits them: decoder k spends kSkipCost a
// row above its band and 1 a row in it, and every decoder is to spend the same, so
// b[k + 1] = each + (1 - kSkipCost) b[k] from b[0] = rect.y to b[decoders] = its end.
double SkippingTime(const SourceRect& rect, int decoders) {
  const double kept = std::pow(1.0 - kSkipCost, decoders);
  return (rect.y + rect.height - kept * rect.y) * kSkipCost / (1.0 - kept);
}

}  // namespace

int JpegDecoders(const JpegLayout& layout, const SourceRect& rect, CoreShare share) {
  if (!layout.splittable) return 1;
  const std::int64_t byPixels = std::int64_t{rect.width} * rect.height / kPixelsPerDecoder;
  const int most = static_cast<int>(std::clamp<std::int64_t>(
      std::min<std::int64_t>(byPixels, layout.restartRows > 0 ? share.cores : share.idle), 1,
      layout.restartRows > 0 ? kMaxRestartDecoders : kMaxSkippingDecoders));
  if (layout.restartRows > 0) return most;
  // However many skip, none is done before it has read every row above the window's end: the
  // fewest decoders that come within a few percent of that.
  const double floor = kSkipCost * (rect.y + rect.height);
  int decoders = 1;
  while (decoders < most && SkippingTime(rect, decoders) > kNearFloor * floor) ++decoders;
  return decoders;
}

std::vector<int> JpegBandSplits(const JpegLayout& layout, const SourceRect& rect, int decoders) {
  std::vector<int> splits;
  const bool equal = layout.restartRows > 0;
  const double each =
      equal ? rect.height / static_cast<double>(decoders) : SkippingTime(rect, decoders);
  double row = rect.y;
  for (int k = 1; k < decoders; ++k) {
    row = equal ? rect.y + k * each : each + (1.0 - kSkipCost) * row;
    const int split = static_cast<int>(std::lround(row));
    // A band of a few rows is not worth its decoder.
    if (split > (splits.empty() ? rect.y : splits.back()) && split < rect.y + rect.height) {
      splits.push_back(split);
    }
  }
  return splits;
}

JpegOutcome DecodeJpegBands(const JpegData& bytes, const JpegLayout& layout, JpegMessages& messages,
                            std::span<const JpegBand> bands, int firstColumn, int columns) {
  const std::size_t count = bands.size();
  std::vector<JpegRegion> regions(count);
  std::vector<JpegData> data(count, bytes);
  std::vector<std::vector<std::uint8_t>> headers(count);
  // The headers before the scan, which every restart sub-stream reads first with a height of its
  // own; a file that cannot be read there is read whole by each band, failing as one decoder does.
  std::vector<std::uint8_t> header;
  if (layout.restartRows > 0 && count > 1) {
    header.resize(layout.headerLength);
    std::size_t got = 0;
    if (bytes.Read(header.data(), header.size(), 0, got) != 0 || got != header.size()) {
      header.clear();
    }
  }
  for (std::size_t b = 0; b < count; ++b) {
    JpegRegion& region = regions[b];
    region.firstRow = bands[b].firstRow;
    region.endRow = bands[b].endRow;
    region.firstColumn = firstColumn;
    region.columns = columns;
    if (header.empty()) continue;
    // The band's own intervals, from one whose marker is numbered 0 again (every eighth) at
    // least an iMCU row above the band, to one at least an iMCU row below it: fancy upsampling
    // reads a chroma row each way.
    const int rowsPer = layout.restartRows;
    const int firstMcuRow = std::max(0, region.firstRow / layout.mcuHeight - 1);
    const std::size_t first = static_cast<std::size_t>(firstMcuRow / rowsPer / 8 * 8);
    const int lastMcuRow = (region.endRow - 1) / layout.mcuHeight + 1;
    const std::size_t end =
        std::min(layout.intervals.size(), static_cast<std::size_t>(lastMcuRow / rowsPer + 1));
    region.rowsAbove = static_cast<int>(first) * rowsPer * layout.mcuHeight;
    const int rowsBelow =
        std::min(layout.height, static_cast<int>(end) * rowsPer * layout.mcuHeight);
    const int height = rowsBelow - region.rowsAbove;
    headers[b] = header;
    headers[b][layout.heightOffset] = static_cast<std::uint8_t>(height >> 8);
    headers[b][layout.heightOffset + 1] = static_cast<std::uint8_t>(height);
    region.header = headers[b];
    const auto from = static_cast<std::int64_t>(layout.intervals[first]);
    const std::int64_t to = end < layout.intervals.size()
                                ? static_cast<std::int64_t>(layout.intervals[end])
                                : bytes.Size();
    data[b] = bytes.Part(from, to - from);
  }

  std::vector<JpegOutcome> outcomes(count);
  std::vector<JpegMessages> bandMessages(count);
  const auto decode = [&](std::size_t b) {
    outcomes[b] = DecodeJpegRows(data[b], bandMessages[b], *bands[b].target, regions[b]);
  };
  {
    std::vector<std::jthread> threads;
    std::size_t b = 1;
    try {
      for (; b < count; ++b) threads.emplace_back(decode, b);
    } catch (const std::system_error&) {
      // No more threads to be had (a limit on processes or address space): the bands without
      // one are decoded on this thread after the first.
    }
    decode(0);
    for (; b < count; ++b) decode(b);
  }
  // A decoder reading rows above its band repeats the warnings of the bands above it; the
  // first band that warns has the warning a single decoder gives first.
  for (const JpegMessages& m : bandMessages) {
    if (m.warnings == 0) continue;
    if (messages.warnings == 0) {
      messages.firstWarning = m.firstWarning;
      messages.firstCutShort = m.firstCutShort;
    }
    messages.warnings += m.warnings;
    break;
  }
  // The first band that failed stopped where one decoder would have: the bands above it ran
  // through the damage's rows without failing.
  std::size_t last = 0;
  while (last + 1 < count && outcomes[last].error.empty()) ++last;
  JpegOutcome outcome = outcomes[last];
  if (last > 0 || outcome.width > 0) {
    outcome.width = layout.width;
    outcome.height = layout.height;
    outcome.rows = std::max(outcome.rows, bands[last].firstRow);
  }
  return outcome;
}

JpegBitmap DecodeJpegOnCores(const JpegData& bytes, JpegMessages& messages, CoreShare share,
                             DecodeProgress* progress) {
  const JpegLayout layout = ReadJpegLayout(bytes);
  const SourceRect all{0, 0, layout.width, layout.height};
  const int decoders = JpegDecoders(layout, all, share);
  if (decoders == 1) return DecodeJpeg(bytes, messages, nullptr, progress);
  if (progress != nullptr) progress->height.store(layout.height, std::memory_order_relaxed);

  JpegBitmap bitmap;
  const std::size_t stride = static_cast<std::size_t>(layout.width) * 3;
  bitmap.pixels.reset(AllocateLarge(stride * static_cast<std::size_t>(layout.height)));
  if (bitmap.pixels == nullptr) {
    bitmap.error = "not enough memory to decode " + PixelsText(layout.width, layout.height);
    bitmap.fault = PictureFault::OutOfMemory;
    return bitmap;
  }
  std::vector<int> starts{0};
  for (const int split : JpegBandSplits(layout, all, decoders)) starts.push_back(split);
  starts.push_back(layout.height);
  std::vector<BitmapRows> rows;
  rows.reserve(starts.size() - 1);
  std::vector<JpegBand> bands;
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    rows.emplace_back(bitmap.pixels.get(), stride, starts[b], progress);
    bands.push_back({starts[b], starts[b + 1], &rows.back()});
  }
  const JpegOutcome outcome = DecodeJpegBands(bytes, layout, messages, bands, 0, 0);
  if (progress != nullptr && progress->stop.load(std::memory_order_relaxed)) {
    // Stopped as if the file ended: what no band reached is white, as after one decoder.
    for (std::size_t b = 0; b < bands.size(); ++b) {
      std::memset(bitmap.pixels.get() + static_cast<std::size_t>(rows[b].EndRow()) * stride, 255,
                  static_cast<std::size_t>(bands[b].endRow - rows[b].EndRow()) * stride);
    }
  }
  bitmap.error = outcome.error;
  bitmap.fault = outcome.fault;
  if (outcome.width == 0) {
    bitmap.pixels.reset();
    return bitmap;
  }
  bitmap.width = layout.width;
  bitmap.height = layout.height;
  const std::size_t decoded = outcome.error.empty() ? layout.height : outcome.rows;
  std::memset(bitmap.pixels.get() + decoded * stride, 255,
              (static_cast<std::size_t>(layout.height) - decoded) * stride);
  return bitmap;
}

}  // namespace zektrel
