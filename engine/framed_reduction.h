#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/conversion.h"
#include "engine/frame.h"
#include "engine/levels.h"
#include "engine/pad.h"
#include "engine/turn.h"

namespace zektrel {

// Canvas lines first .. end - 1 (rows, or columns) as the stored lines they show, first .. end -
// 1: those of a picture `length` lines long laid from canvas line `offset`, each line `factor`
// times, mirrored if asked.
inline std::pair<int, int> StoredLines(int first, int end, int offset, int length, int factor,
                                       bool mirrored) {
  const int lo = std::clamp((first - offset) / factor, 0, length);
  const int hi = std::clamp((end - offset + factor - 1) / factor, lo, length);
  return mirrored ? std::pair{length - hi, length - lo} : std::pair{lo, hi};
}

// The first pass over a framed picture whose stored rows arrive from `feed`, top to bottom. The
// reduction reads the canvas of `frame` (the turned picture, perhaps on a pad) exactly as it
// reads a picture in memory. A pixel's gray depends on that pixel alone, so a stored row is made
// gray as it comes and turned as grays, a byte a pixel: a mirrored row is its grays reversed.
// The grays of one band's stored rows are held until the band is complete, because a turned
// picture's band is added in its own order: the rows of a picture mirrored top to bottom come
// bottom up, and a quarter turn makes each band of stored rows one column of bands. `Gray` is a
// byte, or for the newer level methods an uncut gray (AveragesUncutGrays).
template <class Steps, class Gray = std::uint8_t>
class FramedReduction {
 public:
  // Turned in bands (`InBands`), the reduction may take only some of the bands (rows of output
  // pixels, or columns for a quarter turn; none named: all); the others' averages are left alone.
  FramedReduction(int width, int height, Turn turn, const Frame& frame,
                  const ConversionSettings& settings, GrayAverages& averages,
                  std::vector<int> bands = {})
      : width_(width),
        turnedWidth_(TurnedWidth(turn, width, height)),
        turnedHeight_(TurnedHeight(turn, width, height)),
        turn_(turn),
        frame_(frame),
        settings_(settings),
        averages_(averages),
        bands_(std::move(bands)) {
    const std::uint8_t pad[3] = {frame.pad, frame.pad, frame.pad};
    Band(0).Grays(pad, 1, &padGray_);
  }

  // The averages and their range once every band is done.
  void Run(const RowFeed& feed) {
    if (InBands()) {
      const auto [first, end] = BeginBands();
      if (first < end) feed(first, end, [this](const std::uint8_t* bgr) { AddStoredRow(bgr); });
    } else {
      RunInOrder(feed);
    }
    averages_.range.Include(range_);
  }

  // Whether each band is added once its stored rows are all there (turned a quarter, or mirrored
  // top to bottom); such bands are independent of each other.
  bool InBands() const { return turn_.transpose || turn_.mirrorY; }
  int BandCount() const { return turn_.transpose ? LevelImage::kWidth : LevelImage::kHeight; }

  // The stored rows band k reads (none for a band of pad only).
  std::pair<int, int> StoredRowsOf(int k) const {
    const BasicReduction<Steps> band = Band(k);
    if (turn_.transpose) {
      return StoredLines(band.FirstColumn(), band.EndColumn(), frame_.left, turnedWidth_, 1,
                         turn_.mirrorX);
    }
    return StoredLines(band.FirstRow(), band.EndRow(), frame_.top, turnedHeight_, 1, turn_.mirrorY);
  }

  // In bands, driven from outside: the stored rows the bands need (none when they are all pad,
  // which are then done), each of which goes to AddStoredRow in turn; then Range().
  std::pair<int, int> BeginBands() {
    if (bands_.empty()) {
      for (int k = 0; k < BandCount(); ++k) bands_.push_back(k);
    }
    for (const int k : bands_) {
      const auto [first, end] = StoredRowsOf(k);
      parts_.push_back({k, first, end});
    }
    std::sort(parts_.begin(), parts_.end(),
              [](const Part& a, const Part& b) { return a.firstStored < b.firstStored; });

    // What of a stored row is held: a canvas row's part as the bands read it, or for a quarter
    // turn the stored columns that are canvas rows the bands read.
    const BasicReduction<Steps>& shape = shape_.emplace(Band(0));
    if (turn_.transpose) {
      const auto [first, end] = StoredLines(shape.FirstRow(), shape.EndRow(), frame_.top,
                                            turnedHeight_, 1, turn_.mirrorY);
      heldFirst_ = first;
      heldWidth_ = end - first;
    } else {
      // Only the canvas columns that show the picture are held; the pad is added as a count.
      const auto [first, end] = PictureColumns(shape.FirstColumn(), shape.EndColumn());
      heldFirst_ = first;
      heldWidth_ = end - first;
    }
    part_ = parts_.begin();
    FinishEmptyParts();
    if (part_ == parts_.end()) return {0, 0};
    y_ = part_->firstStored;
    int end = y_;
    for (const Part& p : parts_) end = std::max(end, p.endStored);
    return {y_, end};
  }

  void AddStoredRow(const std::uint8_t* bgr) {
    if (part_ != parts_.end() && y_ >= part_->firstStored) {
      const auto stride = static_cast<std::size_t>(heldWidth_);
      const std::size_t slot = static_cast<std::size_t>(y_ - part_->firstStored);
      if (held_.size() < (slot + 1) * stride) held_.resize((slot + 1) * stride);
      Gray* grays = held_.data() + slot * stride;
      const BasicReduction<Steps>& shape = *shape_;
      if (turn_.transpose) {
        shape.Grays(bgr + 3 * static_cast<std::ptrdiff_t>(heldFirst_), heldWidth_, grays);
      } else {
        PictureGrays(shape, bgr, heldFirst_, heldFirst_ + heldWidth_, grays);
      }
      if (y_ + 1 == part_->endStored) {
        Reduce(part_->index, part_->firstStored);
        ++part_;
        FinishEmptyParts();
      }
    }
    ++y_;
  }

  // The range of the averages of the bands done.
  const GrayRange& Range() const { return range_; }

 private:
  struct Part {
    int index;
    int firstStored;  // stored rows firstStored .. endStored - 1; none for a band of pad only
    int endStored;
  };

  void FinishEmptyParts() {
    for (; part_ != parts_.end() && part_->firstStored == part_->endStored; ++part_)
      Reduce(part_->index, 0);
  }

  // Canvas rows come in the order of the stored rows: each goes to the reduction as it comes.
  void RunInOrder(const RowFeed& feed) {
    BasicReduction<Steps> reduction(frame_.window, settings_, averages_);
    // The canvas columns of each row that show the picture; the rest is pad.
    const std::pair<int, int> columns =
        PictureColumns(reduction.FirstColumn(), reduction.EndColumn());
    const int firstColumn = columns.first;
    const int endColumn = columns.second;
    int next = reduction.FirstRow();
    const auto padUntil = [&](int end) {
      if (next < end) reduction.AddPadRows(padGray_, end - next);
      next = std::max(next, end);
    };
    const int top = frame_.top;
    const int factor = frame_.factor;
    const auto [first, end] =
        StoredLines(reduction.FirstRow(), reduction.EndRow(), top, turnedHeight_, factor, false);
    if (first < end) {
      const bool direct =
          factor == 1 && !turn_.mirrorX && frame_.left == 0 && frame_.canvasWidth == width_;
      std::vector<Gray> grays(direct ? 0 : static_cast<std::size_t>(endColumn - firstColumn));
      int y = first;
      feed(first, end, [&](const std::uint8_t* bgr) {
        const int rowTop = top + y * factor;
        padUntil(std::min(rowTop, reduction.EndRow()));
        if (!direct) PictureGrays(reduction, bgr, firstColumn, endColumn, grays.data());
        for (; next < std::min(rowTop + factor, reduction.EndRow()); ++next) {
          if (direct) {
            reduction.AddRow(bgr);
          } else {
            reduction.AddGraysOnPad(grays.data(), firstColumn, endColumn, padGray_);
          }
        }
        ++y;
      });
    }
    padUntil(reduction.EndRow());
    range_.Include(reduction.Range());
  }

  BasicReduction<Steps> Band(int k) const {
    if (turn_.transpose)
      return BasicReduction<Steps>(frame_.window, settings_, averages_, {}, Columns{k, k + 1});
    return BasicReduction<Steps>(frame_.window, settings_, averages_, Bands{k, k + 1});
  }

  // Band k from the held grays, the first of which are stored row `firstStored`'s.
  void Reduce(int k, int firstStored) {
    BasicReduction<Steps> band = Band(k);
    // The grays of the band's canvas rows that show the picture, `stride` apart from the one of
    // stored line `firstRow` (a stored row, or for a quarter turn a stored column).
    const Gray* rows = held_.data();
    int firstRow = firstStored;
    std::ptrdiff_t stride = heldWidth_;
    // The band's canvas columns first .. end - 1 show the picture; the rest is pad.
    const auto [first, end] = PictureColumns(band.FirstColumn(), band.EndColumn());
    if (turn_.transpose) {
      // The band's canvas rows are the held stored columns: the held grays transposed, each
      // canvas column that shows the picture (a held row) becoming one place of every canvas row.
      const int count = end - first;
      turned_.resize(static_cast<std::size_t>(heldWidth_) * static_cast<std::size_t>(count));
      // In tiles of stored columns, so that the tile's canvas rows stay in the cache.
      constexpr int kTile = 64;
      for (int s0 = 0; s0 < heldWidth_; s0 += kTile) {
        const int s1 = std::min(s0 + kTile, heldWidth_);
        for (int m = 0; m < count; ++m) {
          Gray* out = turned_.data() + m;
          const int px = first + m - frame_.left;
          const int sy = turn_.mirrorX ? turnedWidth_ - 1 - px : px;
          const Gray* in = held_.data() + (sy - firstStored) * stride;
          for (int s = s0; s < s1; ++s) out[s * count] = in[s];
        }
      }
      rows = turned_.data();
      firstRow = heldFirst_;
      stride = count;
    }
    // Canvas rows above and below the picture are pad alone.
    const int top = std::clamp(frame_.top, band.FirstRow(), band.EndRow());
    const int bottom = std::clamp(frame_.top + turnedHeight_, top, band.EndRow());
    band.AddPadRows(padGray_, top - band.FirstRow());
    for (int cy = top; cy < bottom; ++cy) {
      const int v = cy - frame_.top;
      const int stored = turn_.mirrorY ? turnedHeight_ - 1 - v : v;
      band.AddGraysOnPad(rows + (stored - firstRow) * stride, first, end, padGray_);
    }
    band.AddPadRows(padGray_, band.EndRow() - bottom);
    range_.Include(band.Range());
  }

  // The canvas columns within first .. end - 1 that show the picture.
  std::pair<int, int> PictureColumns(int first, int end) const {
    const int a = std::clamp(frame_.left, first, end);
    const int b = std::clamp(frame_.left + frame_.factor * turnedWidth_, a, end);
    return {a, b};
  }

  // The grays of canvas columns first .. end - 1, which show the picture (PictureColumns), of
  // the canvas row made from stored row `bgr` (not transposed): the picture's pixels, mirrored
  // left to right if asked, each `factor` times.
  void PictureGrays(const BasicReduction<Steps>& reduction, const std::uint8_t* bgr, int first,
                    int end, Gray* out) {
    const int width = turnedWidth_;
    const int left = frame_.left;
    const int factor = frame_.factor;
    if (factor > 1) {
      // A picture no larger than the screen: every pixel's gray, then each one factor times.
      pictureGrays_.resize(static_cast<std::size_t>(width));
      reduction.Grays(bgr, width, pictureGrays_.data());
      for (int cx = first; cx < end; ++cx) {
        const int px = (cx - left) / factor;
        out[cx - first] =
            pictureGrays_[static_cast<std::size_t>(turn_.mirrorX ? width - 1 - px : px)];
      }
      return;
    }
    if (first == end) return;
    // Mirrored, turned pixels a .. b - 1 are stored pixels width - b .. width - a, right to left.
    const int a = first - left;
    const int b = end - left;
    const int stored = turn_.mirrorX ? width - b : a;
    reduction.Grays(bgr + 3 * static_cast<std::ptrdiff_t>(stored), b - a, out, turn_.mirrorX);
  }

  const int width_;
  const int turnedWidth_;
  const int turnedHeight_;
  const Turn turn_;
  const Frame frame_;
  const ConversionSettings settings_;
  GrayAverages& averages_;
  Gray padGray_ = 0;
  std::vector<Gray> pictureGrays_;  // a small picture's row, before it is enlarged
  // The grays of the band's stored rows being gathered, heldWidth_ a row: the canvas columns
  // heldFirst_ .. heldFirst_ + heldWidth_ - 1 that show the picture, or (a quarter turn) the
  // stored columns heldFirst_ .. heldFirst_ + heldWidth_ - 1.
  std::vector<Gray> held_;
  int heldFirst_ = 0;
  int heldWidth_ = 0;
  std::vector<Gray> turned_;  // a quarter turn's band: the held grays transposed
  std::vector<int> bands_;    // in bands: those this reduction takes
  std::vector<Part> parts_;   // in bands: the bands in the order of their stored rows
  std::optional<BasicReduction<Steps>> shape_;  // any band: the columns every band reads
  typename std::vector<Part>::iterator part_;   // the band being gathered
  int y_ = 0;                                   // the stored row that comes next
  GrayRange range_;
};

}  // namespace zektrel

namespace zektrel {

// `reduce.template operator()<Gray>()` with the gray a framed reduction holds a pixel for these
// settings: a byte, or an uncut gray.
template <class Reduce>
decltype(auto) WithHeldGrays(const ConversionSettings& settings, const Reduce& reduce) {
  if (AveragesUncutGrays(settings)) return reduce.template operator()<std::uint32_t>();
  return reduce.template operator()<std::uint8_t>();
}

// ConvertRows for a `width` x `height` picture framed as `framing` says. Throws ConversionError
// or FramingError before any row is asked for.
template <class Steps>
Frame BasicConvertFramedRows(int width, int height, const Framing& framing,
                             const ConversionSettings& settings, LevelImage& output,
                             DitherGenerator& dither, const RowFeed& feed,
                             GrayAverages* reduced = nullptr) {
  const Frame frame =
      MakeFrame<Steps>(TurnedWidth(framing.turn, width, height),
                       TurnedHeight(framing.turn, width, height), framing, settings.anchor);
  GrayAverages averages;
  WithHeldGrays(settings, [&]<class Gray>() {
    if (frame.factor > 1 && framing.turn != kUnturned) {
      // An enlarged picture is at most 128 x 88: it is turned whole, and enlarged unturned.
      RgbImage stored(width, height);
      int y = 0;
      feed(0, height, [&](const std::uint8_t* bgr) {
        std::memcpy(stored.Row(y++), bgr, static_cast<std::size_t>(width) * 3);
      });
      const RgbImage turned = TurnImage(stored.View(), framing.turn);
      FramedReduction<Steps, Gray>(turned.Width(), turned.Height(), kUnturned, frame, settings,
                                   averages)
          .Run([&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
            for (int row = first; row < end; ++row) add(turned.Row(row));
          });
    } else {
      FramedReduction<Steps, Gray>(width, height, framing.turn, frame, settings, averages)
          .Run(feed);
    }
  });
  if (reduced) *reduced = averages;
  ApplyLevels(averages, settings, dither, output);
  if (framing.fit) {
    KeepPad<Steps>(frame, TurnedWidth(framing.turn, width, height),
                   TurnedHeight(framing.turn, width, height), output);
  }
  return frame;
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
  return StoredLines(lo, hi, offset, width, frame.factor, mirrored);
}

// The first pass of a picture turned in bands, on the stored columns first .. end - 1, with its
// stored rows split where `source` asks: the bands whose stored rows begin in one part of them
// go to one reduction, fed by that part. False, having read nothing, when the framing is not in
// bands or the source asks for no split.
template <class Steps, class Gray>
bool ReduceFramedInPartsOf(int width, int height, const Framing& framing, const Frame& frame,
                           const ConversionSettings& settings, std::pair<int, int> columns,
                           RowSource& source, GrayAverages& averages) {
  const FramedReduction<Steps, Gray> whole(width, height, framing.turn, frame, settings, averages);
  if (!whole.InBands()) return false;
  std::vector<std::pair<int, int>> storedRows;  // of each band
  for (int k = 0; k < whole.BandCount(); ++k) storedRows.push_back(whole.StoredRowsOf(k));
  int top = height, bottom = 0;
  for (const auto& [first, end] : storedRows) {
    if (first == end) continue;
    top = std::min(top, first);
    bottom = std::max(bottom, end);
  }
  if (top >= bottom) return false;
  const auto [firstColumn, endColumn] = columns;
  const std::vector<int> splits =
      source.Splits({firstColumn, top, endColumn - firstColumn, bottom - top});
  if (splits.empty()) return false;

  std::vector<std::vector<int>> groups(splits.size() + 1);
  for (int k = 0; k < whole.BandCount(); ++k) {
    const int first = storedRows[static_cast<std::size_t>(k)].first;
    groups[std::upper_bound(splits.begin(), splits.end(), first) - splits.begin()].push_back(k);
  }
  std::deque<FramedReduction<Steps, Gray>> reductions;
  std::vector<RowPart> parts;
  const std::ptrdiff_t rowStart = 3 * static_cast<std::ptrdiff_t>(firstColumn);
  for (std::vector<int>& bands : groups) {
    if (bands.empty()) continue;
    FramedReduction<Steps, Gray>& reduction = reductions.emplace_back(
        width, height, framing.turn, frame, settings, averages, std::move(bands));
    const auto [first, end] = reduction.BeginBands();
    if (first == end) continue;
    parts.push_back({{firstColumn, first, endColumn - firstColumn, end - first},
                     [&reduction, rowStart](const std::uint8_t* row) {
                       reduction.AddStoredRow(row - rowStart);
                     }});
  }
  if (!parts.empty()) source.Feed(parts);
  for (const FramedReduction<Steps, Gray>& reduction : reductions)
    averages.range.Include(reduction.Range());
  return true;
}

template <class Steps>
bool ReduceFramedInParts(int width, int height, const Framing& framing, const Frame& frame,
                         const ConversionSettings& settings, std::pair<int, int> columns,
                         RowSource& source, GrayAverages& averages) {
  // An enlarged picture is turned whole first.
  if (frame.factor > 1) return false;
  return WithHeldGrays(settings, [&]<class Gray>() {
    return ReduceFramedInPartsOf<Steps, Gray>(width, height, framing, frame, settings, columns,
                                              source, averages);
  });
}

// BasicConvertFramedRows with the rows from `source`. An unturned window reads the same stored
// pixels as it would from whole rows, but only its own rectangle, in one part per split the
// source asks for; a turned or fitted picture reads the stored rows and columns its window
// shows, in parts where it is turned in bands, otherwise as one part.
template <class Steps>
void BasicConvertFramedRows(int width, int height, const Framing& framing,
                            const ConversionSettings& settings, LevelImage& output,
                            DitherGenerator& dither, RowSource& source) {
  if (framing.turn != kUnturned || framing.fit) {
    const Frame frame =
        MakeFrame<Steps>(TurnedWidth(framing.turn, width, height),
                         TurnedHeight(framing.turn, width, height), framing, settings.anchor);
    const std::pair<int, int> columns = StoredColumns<Steps>(width, framing.turn, frame, settings);
    GrayAverages averages;
    if (ReduceFramedInParts<Steps>(width, height, framing, frame, settings, columns, source,
                                   averages)) {
      ApplyLevels(averages, settings, dither, output);
      if (framing.fit) {
        KeepPad<Steps>(frame, TurnedWidth(framing.turn, width, height),
                       TurnedHeight(framing.turn, width, height), output);
      }
      return;
    }
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    const int firstColumn = columns.first;
    const int endColumn = columns.second;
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
Frame BasicConvertFramedImage(const RgbView& source, const Framing& framing,
                              const ConversionSettings& settings, LevelImage& output,
                              DitherGenerator& dither, GrayAverages* reduced = nullptr) {
  if (framing.turn == kUnturned && !framing.fit) {
    const Frame frame = MakeFrame<Steps>(source.Width(), source.Height(), framing, settings.anchor);
    const GrayAverages averages = BasicReduceImage<Steps>(source, frame.window, settings);
    if (reduced) *reduced = averages;
    ApplyLevels(averages, settings, dither, output);
    return frame;
  }
  return BasicConvertFramedRows<Steps>(
      source.Width(), source.Height(), framing, settings, output, dither,
      [&](int first, int end, const std::function<void(const std::uint8_t*)>& add) {
        for (int row = first; row < end; ++row) add(source.Row(row));
      },
      reduced);
}

}  // namespace zektrel
