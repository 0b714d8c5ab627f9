#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "engine/conversion.h"
#include "engine/frame.h"
#include "engine/levels.h"
#include "engine/turn.h"

namespace zektrel {

// The first pass over a framed picture whose stored rows arrive from `feed`, top to bottom. The
// reduction reads the canvas of `frame` (the turned picture, perhaps on a pad) exactly as it
// reads a picture in memory; the stored rows of one band are held until the band is complete,
// because a turned picture's band is added in its own order: the rows of a picture mirrored top
// to bottom come bottom up, and a quarter turn makes each band of stored rows one column of
// bands.
template <class Steps>
class FramedReduction {
 public:
  FramedReduction(int width, int height, Turn turn, const Frame& frame,
                  const ConversionSettings& settings, GrayAverages& averages)
      : width_(width),
        turnedWidth_(TurnedWidth(turn, width, height)),
        turnedHeight_(TurnedHeight(turn, width, height)),
        turn_(turn),
        frame_(frame),
        settings_(settings),
        averages_(averages),
        padRow_(static_cast<std::size_t>(frame.canvasWidth) * 3, frame.pad) {}

  // The averages' range is set once every band is done.
  void Run(const RowFeed& feed) {
    if (turn_.transpose || turn_.mirrorY) {
      RunInBands(feed);
    } else {
      RunInOrder(feed);
    }
  }

 private:
  // Canvas rows come in the order of the stored rows: each goes to the reduction as it comes.
  void RunInOrder(const RowFeed& feed) {
    BasicReduction<Steps> reduction(frame_.window, settings_, averages_);
    int next = reduction.FirstRow();
    const auto padUntil = [&](int end) {
      for (; next < end; ++next) reduction.AddRow(padRow_.data());
    };
    const int top = frame_.top;
    const int factor = frame_.factor;
    const int first = std::clamp((reduction.FirstRow() - top) / factor, 0, turnedHeight_);
    const int end = std::clamp(CeilDiv(reduction.EndRow() - top, factor), first, turnedHeight_);
    if (first < end) {
      const bool direct =
          factor == 1 && !turn_.mirrorX && frame_.left == 0 && frame_.canvasWidth == width_;
      int y = first;
      feed(first, end, [&](const std::uint8_t* bgr) {
        const int rowTop = top + y * factor;
        padUntil(std::min(rowTop, reduction.EndRow()));
        const std::uint8_t* row = direct ? bgr : ComposeRow(bgr);
        for (; next < std::min(rowTop + factor, reduction.EndRow()); ++next) reduction.AddRow(row);
        ++y;
      });
    }
    padUntil(reduction.EndRow());
    Merge(reduction.Range());
  }

  // One reduction per band of output rows (mirrored top to bottom) or columns (a quarter turn),
  // each fed once the stored rows it needs are all there.
  void RunInBands(const RowFeed& feed) {
    struct Part {
      int index;
      int firstStored;  // stored rows firstStored .. endStored - 1; none for a band of pad only
      int endStored;
    };
    std::vector<Part> parts;
    const int count = turn_.transpose ? LevelImage::kWidth : LevelImage::kHeight;
    for (int k = 0; k < count; ++k) {
      const BasicReduction<Steps> band = Band(k);
      // The band's canvas lines, then the picture's lines among them, then the stored rows.
      const int offset = turn_.transpose ? frame_.left : frame_.top;
      const int length = turn_.transpose ? turnedWidth_ : turnedHeight_;
      const bool mirrored = turn_.transpose ? turn_.mirrorX : turn_.mirrorY;
      const int lo =
          std::clamp((turn_.transpose ? band.FirstColumn() : band.FirstRow()) - offset, 0, length);
      const int hi =
          std::clamp((turn_.transpose ? band.EndColumn() : band.EndRow()) - offset, lo, length);
      parts.push_back(mirrored ? Part{k, length - hi, length - lo} : Part{k, lo, hi});
    }
    std::sort(parts.begin(), parts.end(),
              [](const Part& a, const Part& b) { return a.firstStored < b.firstStored; });

    auto part = parts.begin();
    const auto finishEmpty = [&] {
      for (; part != parts.end() && part->firstStored == part->endStored; ++part)
        Reduce(part->index, 0);
    };
    finishEmpty();
    if (part == parts.end()) return;
    const int first = part->firstStored;
    int end = first;
    for (const Part& p : parts) end = std::max(end, p.endStored);
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    int y = first;
    feed(first, end, [&](const std::uint8_t* bgr) {
      if (part != parts.end() && y >= part->firstStored) {
        const std::size_t slot = static_cast<std::size_t>(y - part->firstStored);
        if (held_.size() < (slot + 1) * stride) held_.resize((slot + 1) * stride);
        std::memcpy(held_.data() + slot * stride, bgr, stride);
        if (y + 1 == part->endStored) {
          Reduce(part->index, part->firstStored);
          ++part;
          finishEmpty();
        }
      }
      ++y;
    });
  }

  BasicReduction<Steps> Band(int k) const {
    if (turn_.transpose)
      return BasicReduction<Steps>(frame_.window, settings_, averages_, {}, Columns{k, k + 1});
    return BasicReduction<Steps>(frame_.window, settings_, averages_, Bands{k, k + 1});
  }

  // Band k from the held stored rows, the first of which is stored row `firstStored`.
  void Reduce(int k, int firstStored) {
    BasicReduction<Steps> band = Band(k);
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    if (!turn_.transpose) {
      for (int cy = band.FirstRow(); cy < band.EndRow(); ++cy) {
        const int v = cy - frame_.top;
        if (v < 0 || v >= turnedHeight_) {
          band.AddRow(padRow_.data());
          continue;
        }
        const int stored = turn_.mirrorY ? turnedHeight_ - 1 - v : v;
        band.AddRow(ComposeRow(held_.data() + (stored - firstStored) * stride));
      }
    } else {
      // The segment's pixels are the held rows' pixels of one stored column: where in the held
      // rows each one is (or -1 for the pad), the same for every canvas row.
      const int first = band.FirstColumn();
      const int end = band.EndColumn();
      segment_.resize(static_cast<std::size_t>(end - first) * 3);
      rowOffsets_.clear();
      for (int cx = first; cx < end; ++cx) {
        const int px = cx - frame_.left;
        const int sy = turn_.mirrorX ? turnedWidth_ - 1 - px : px;
        rowOffsets_.push_back(px < 0 || px >= turnedWidth_
                                  ? -1
                                  : static_cast<std::ptrdiff_t>(sy - firstStored) *
                                        static_cast<std::ptrdiff_t>(stride));
      }
      const std::uint8_t pad = frame_.pad;
      const std::uint8_t* held = held_.data();
      const std::ptrdiff_t* offsets = rowOffsets_.data();
      const int count = end - first;
      for (int cy = band.FirstRow(); cy < band.EndRow(); ++cy) {
        const int py = cy - frame_.top;
        std::uint8_t* out = segment_.data();
        if (py < 0 || py >= turnedHeight_) {
          std::memset(out, pad, segment_.size());
        } else {
          // Turned row py is stored column sx.
          const std::uint8_t* column =
              held + 3 * static_cast<std::ptrdiff_t>(turn_.mirrorY ? turnedHeight_ - 1 - py : py);
          for (int k = 0; k < count; ++k, out += 3) {
            if (offsets[k] < 0) {
              out[0] = out[1] = out[2] = pad;
            } else {
              std::memcpy(out, column + offsets[k], 3);
            }
          }
        }
        band.AddColumns(segment_.data());
      }
    }
    Merge(band.Range());
  }

  // The canvas row of a stored row (not transposed): mirrored left to right if asked, each pixel
  // `factor` times, on the pad.
  const std::uint8_t* ComposeRow(const std::uint8_t* bgr) {
    if (row_.empty()) row_ = padRow_;  // the picture's part is all that changes
    std::uint8_t* out = row_.data() + 3 * static_cast<std::size_t>(frame_.left);
    // Locals: stores through `out` could otherwise change the members, as far as the compiler
    // knows, and every pixel would read them again.
    const int width = turnedWidth_;
    const int factor = frame_.factor;
    if (factor == 1 && !turn_.mirrorX) {
      std::memcpy(out, bgr, 3 * static_cast<std::size_t>(width));
    } else if (factor == 1) {
      for (const std::uint8_t* in = bgr + 3 * (width - 1); in >= bgr; in -= 3, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    } else {
      for (int px = 0; px < width; ++px) {
        const int sx = turn_.mirrorX ? width - 1 - px : px;
        for (int r = 0; r < factor; ++r, out += 3) std::memcpy(out, bgr + 3 * sx, 3);
      }
    }
    return row_.data();
  }

  void Merge(const GrayRange& range) { averages_.range.Include(range); }

  static int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

  const int width_;
  const int turnedWidth_;
  const int turnedHeight_;
  const Turn turn_;
  const Frame frame_;
  const ConversionSettings settings_;
  GrayAverages& averages_;
  const std::vector<std::uint8_t> padRow_;
  std::vector<std::uint8_t> row_;
  std::vector<std::uint8_t> held_;          // the stored rows of the band being gathered
  std::vector<std::uint8_t> segment_;       // one canvas row's part for a column of bands
  std::vector<std::ptrdiff_t> rowOffsets_;  // where each of its pixels lies in the held rows
};

}  // namespace zektrel

namespace zektrel {

// ConvertRows for a `width` x `height` picture framed as `framing` says. Throws ConversionError
// or FramingError before any row is asked for.
template <class Steps>
void BasicConvertFramedRows(int width, int height, const Framing& framing,
                            const ConversionSettings& settings, LevelImage& output,
                            DitherGenerator& dither, const RowFeed& feed) {
  const Frame frame =
      MakeFrame<Steps>(TurnedWidth(framing.turn, width, height),
                       TurnedHeight(framing.turn, width, height), framing, settings.anchor);
  GrayAverages averages;
  if (frame.factor > 1 && framing.turn != kUnturned) {
    // An enlarged picture is at most 128 x 88: it is turned whole, and enlarged unturned.
    RgbImage stored(width, height);
    int y = 0;
    feed(0, height, [&](const std::uint8_t* bgr) {
      std::memcpy(stored.Row(y++), bgr, static_cast<std::size_t>(width) * 3);
    });
    const RgbImage turned = TurnImage(stored.View(), framing.turn);
    FramedReduction<Steps>(turned.Width(), turned.Height(), kUnturned, frame, settings, averages)
        .Run([&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
          for (int row = first; row < end; ++row) add(turned.Row(row));
        });
  } else {
    FramedReduction<Steps>(width, height, framing.turn, frame, settings, averages).Run(feed);
  }
  ApplyLevels(averages, settings, dither, output);
}

// The stored columns first .. end - 1 a framed conversion reads: those of the part of its window
// that shows the picture (its rows are those the reduction asks for).
template <class Steps>
std::pair<int, int> StoredColumns(int width, Turn turn, const Frame& frame,
                                  const ConversionSettings& settings) {
  GrayAverages unused;
  const SourceRect canvas = BasicReduction<Steps>(frame.window, settings, unused).Window();
  // A quarter turn lays the canvas rows across the stored columns.
  const int lo = turn.transpose ? canvas.y : canvas.x;
  const int hi = lo + (turn.transpose ? canvas.height : canvas.width);
  const int offset = turn.transpose ? frame.top : frame.left;
  const bool mirrored = turn.transpose ? turn.mirrorY : turn.mirrorX;
  const int first = std::clamp((lo - offset) / frame.factor, 0, width);
  const int end = std::clamp((hi - offset + frame.factor - 1) / frame.factor, first, width);
  return mirrored ? std::pair{width - end, width - first} : std::pair{first, end};
}

// BasicConvertFramedRows with the rows from `source`. An unturned window reads the same stored
// pixels as it would from whole rows, but only its own rectangle, in one part per split the
// source asks for; a turned or fitted picture reads the stored rows and columns its window
// shows, as one part.
template <class Steps>
void BasicConvertFramedRows(int width, int height, const Framing& framing,
                            const ConversionSettings& settings, LevelImage& output,
                            DitherGenerator& dither, RowSource& source) {
  if (framing.turn != kUnturned || framing.fit) {
    const Frame frame =
        MakeFrame<Steps>(TurnedWidth(framing.turn, width, height),
                         TurnedHeight(framing.turn, width, height), framing, settings.anchor);
    const auto [firstColumn, endColumn] =
        StoredColumns<Steps>(width, framing.turn, frame, settings);
    const std::ptrdiff_t rowStart = 3 * static_cast<std::ptrdiff_t>(firstColumn);
    BasicConvertFramedRows<Steps>(
        width, height, framing, settings, output, dither,
        [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
          const RowPart part{{firstColumn, first, endColumn - firstColumn, end - first},
                             [&](const std::uint8_t* row) { add(row - rowStart); }};
          source.Feed(std::span(&part, 1));
        });
    return;
  }
  const Frame frame = MakeFrame<Steps>(width, height, framing, settings.anchor);
  GrayAverages averages;
  const BasicReduction<Steps> whole(frame.window, settings, averages);
  std::vector<int> firstOutputRows{0};
  for (const int row : source.Splits(whole.Window())) {
    const int i = whole.OutputRowFrom(row);
    if (i > firstOutputRows.back() && i < LevelImage::kHeight) firstOutputRows.push_back(i);
  }
  firstOutputRows.push_back(LevelImage::kHeight);

  std::vector<BasicReduction<Steps>> reductions;
  reductions.reserve(firstOutputRows.size() - 1);
  std::vector<RowPart> parts;
  for (std::size_t p = 0; p + 1 < firstOutputRows.size(); ++p) {
    BasicReduction<Steps>& reduction = reductions.emplace_back(
        frame.window, settings, averages, Bands{firstOutputRows[p], firstOutputRows[p + 1]});
    parts.push_back(
        {reduction.Window(), [&reduction](const std::uint8_t* row) { reduction.AddColumns(row); }});
  }
  source.Feed(parts);
  for (const BasicReduction<Steps>& reduction : reductions)
    averages.range.Include(reduction.Range());
  ApplyLevels(averages, settings, dither, output);
}

// ConvertImage framed as `framing` says. An unturned window is reduced in parts on several
// threads; everything else as the rows would come from a decoder.
template <class Steps>
void BasicConvertFramedImage(const RgbView& source, const Framing& framing,
                             const ConversionSettings& settings, LevelImage& output,
                             DitherGenerator& dither) {
  if (framing.turn == kUnturned && !framing.fit) {
    const Frame frame = MakeFrame<Steps>(source.Width(), source.Height(), framing, settings.anchor);
    ApplyLevels(BasicReduceImage<Steps>(source, frame.window, settings), settings, dither, output);
    return;
  }
  BasicConvertFramedRows<Steps>(
      source.Width(), source.Height(), framing, settings, output, dither,
      [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
        for (int row = first; row < end; ++row) add(source.Row(row));
      });
}

}  // namespace zektrel
