#include "source/row_stream.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "source/jpeg_bands.h"
#include "source/jpeg_stream.h"

namespace zektrel {
namespace {

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Decoded rows on their way from the decoder thread to the consumer. The decoder waits while
// the ring is full; the consumer waits while the next row is not decoded yet. The row counts are
// atomic, so neither side takes the lock for a row it need not wait for, and each side wakes the
// other once a batch of rows: a wake-up costs more than a row.
class RowRing final : public JpegRowTarget {
 public:
  static constexpr int kRows = 64;
  static constexpr int kBatch = 16;

  // Rows above firstRow (which a grayscale file's decoder cannot skip) are not kept.
  RowRing(int width, int firstRow, const std::atomic<bool>* stop)
      : stride_(static_cast<std::size_t>(width) * 3),
        rows_(stride_ * (kRows + 1)),
        firstRow_(firstRow),
        stop_(stop),
        consumed_(firstRow) {}

  bool Start(int width, int) noexcept override {
    return static_cast<std::size_t>(width) * 3 == stride_;
  }
  std::uint8_t* Row(int y) noexcept override {
    if (y < firstRow_) return &rows_[kRows * stride_];
    if (y - consumed_.load(std::memory_order_acquire) >= kRows) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopped_ || y - consumed_ < kRows; });
    }
    return Slot(y);
  }
  bool RowDone(int y) noexcept override {
    if (y < firstRow_) return true;
    produced_.store(y + 1, std::memory_order_release);
    if ((y + 1) % kBatch == 0) Wake();
    return !stopped_.load(std::memory_order_relaxed);
  }
  bool Scanning(long, long) noexcept override { return !Stopped(stop_); }

  // Consumer side. Null once the decoder has finished without reaching row y.
  const std::uint8_t* WaitForRow(int y) {
    if (produced_.load(std::memory_order_acquire) <= y) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return produced_ > y || finished_; });
    }
    return produced_.load(std::memory_order_acquire) > y ? Slot(y) : nullptr;
  }
  void Consumed(int y) {
    consumed_.store(y + 1, std::memory_order_release);
    if ((y + 1) % kBatch == 0) Wake();
  }
  void Finish() {
    finished_ = true;
    Wake();
  }
  void Stop() {
    stopped_ = true;
    Wake();
  }

 private:
  std::uint8_t* Slot(int y) { return &rows_[static_cast<std::size_t>(y % kRows) * stride_]; }
  // Taking the lock orders the wake-up after a waiter's last look at the counts.
  void Wake() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  const std::size_t stride_;
  std::vector<std::uint8_t> rows_;
  const int firstRow_;
  const std::atomic<bool>* stop_;  // the owner's, seen while a multi-scan file's scans are read
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int> produced_ = 0;  // rows complete in the ring
  std::atomic<int> consumed_;      // rows whose slots may be reused
  std::atomic<bool> finished_ = false;
  std::atomic<bool> stopped_ = false;  // the consumer gave up: decode no further
};

// Each decoded row straight to the consumer, on the decoding thread.
class RowHandOver final : public JpegRowTarget {
 public:
  RowHandOver(int width, int firstRow, int endRow, const RowConsumer& consume,
              const std::atomic<bool>* stop = nullptr)
      : row_(static_cast<std::size_t>(width) * 3),
        firstRow_(firstRow),
        endRow_(endRow),
        consume_(consume),
        stop_(stop) {}

  bool Start(int width, int) noexcept override {
    return static_cast<std::size_t>(width) * 3 == row_.size();
  }
  std::uint8_t* Row(int) noexcept override { return row_.data(); }
  // The consumer's exception cannot pass through the decoder: it is kept and stops it.
  bool RowDone(int y) noexcept override {
    if (y < firstRow_ || y >= endRow_) return true;
    try {
      consume_(row_.data());
      return true;
    } catch (...) {
      failure_ = std::current_exception();
      return false;
    }
  }
  bool Scanning(long, long) noexcept override { return !Stopped(stop_); }
  std::exception_ptr Failure() const { return failure_; }

 private:
  std::vector<std::uint8_t> row_;
  const int firstRow_;
  const int endRow_;
  const RowConsumer& consume_;
  const std::atomic<bool>* stop_;  // the owner's, seen while a multi-scan file's scans are read
  std::exception_ptr failure_;
};

JpegOutcome HandOverJpegRows(const JpegData& data, JpegMessages& messages, int width,
                             const JpegRegion& region, const RowConsumer& consume,
                             JpegSourceInstaller install, const std::atomic<bool>* stop) {
  const int firstRow = region.firstRow, endRow = region.endRow;
  RowHandOver handOver(width, firstRow, endRow, consume, stop);
  const JpegOutcome outcome = DecodeJpegRows(data, messages, handOver, region, install);
  if (handOver.Failure()) std::rethrow_exception(handOver.Failure());
  const std::vector<std::uint8_t> white(static_cast<std::size_t>(width) * 3, 255);
  for (int y = std::max(firstRow, outcome.rows); y < endRow; ++y) consume(white.data());
  return outcome;
}

JpegOutcome RingJpegRows(const JpegData& data, JpegMessages& messages, int width,
                         const JpegRegion& region, const RowConsumer& consume,
                         JpegSourceInstaller install, const std::atomic<bool>* stop) {
  RowRing ring(width, region.firstRow, stop);
  JpegOutcome outcome;
  std::thread decoder;
  try {
    decoder = std::thread([&] {
      outcome = DecodeJpegRows(data, messages, ring, region, install);
      ring.Finish();
    });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes or address space): decode on this one.
    return HandOverJpegRows(data, messages, width, region, consume, install, stop);
  }
  std::exception_ptr failure;
  try {
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(width) * 3, 255);
    for (int y = region.firstRow; y < region.endRow; ++y) {
      const std::uint8_t* row = ring.WaitForRow(y);
      consume(row != nullptr ? row : white.data());
      if (row != nullptr) ring.Consumed(y);
    }
  } catch (...) {
    failure = std::current_exception();
    ring.Stop();
  }
  decoder.join();
  if (failure) std::rethrow_exception(failure);
  return outcome;
}

}  // namespace

JpegOutcome StreamJpegRegion(const JpegData& data, JpegMessages& messages, int width,
                             const JpegRegion& region, const RowConsumer& consume,
                             DecodeThread thread, JpegSourceInstaller install,
                             const std::atomic<bool>* stop) {
  if (thread == DecodeThread::Same) {
    return HandOverJpegRows(data, messages, width, region, consume, install, stop);
  }
  return RingJpegRows(data, messages, width, region, consume, install, stop);
}

JpegOutcome StreamJpegRows(const JpegData& data, JpegMessages& messages, int width, int height,
                           int firstRow, int endRow, const RowConsumer& consume,
                           DecodeThread thread, JpegSourceInstaller install) {
  JpegRegion region;
  region.firstRow = firstRow;
  region.endRow = std::min(endRow, height);
  return StreamJpegRegion(data, messages, width, region, consume, thread, install, nullptr);
}

std::optional<std::string> SourcePicture::StreamRows(int firstRow, int endRow,
                                                     const RowConsumer& consume,
                                                     DecodeThread thread) {
  if (Undecoded() == nullptr) {
    const SourcePixels pixels = Pixels();
    for (int y = firstRow; y < endRow; ++y) consume(pixels.view.Row(y));
    return pixels.error;
  }
  const int width = Width(), height = Height();
  const std::optional<PictureReason> fault =
      Spend([&](const JpegData& data, JpegMessages& messages) {
        return StreamJpegRows(data, messages, width, height, firstRow, endRow, consume, thread);
      });
  if (!fault) return std::nullopt;
  return fault->text;
}

PictureRows::PictureRows(SourcePicture& picture, CoreShare share, const std::atomic<bool>* stop)
    : picture_(picture), share_(share), stop_(stop) {}

// A picture held whole is reduced in parts of at least this many pixels of its window, one core
// each: fewer would cost more in threads than they save.
constexpr std::int64_t kHeldPartPixels = std::int64_t{1} << 20;

std::vector<int> PictureRows::Splits(const SourceRect& window) {
  if (share_.cores < 2) return {};
  const JpegData* data = picture_.Undecoded();
  if (data == nullptr) {
    const std::int64_t parts = std::min<std::int64_t>(
        share_.cores, std::int64_t{window.width} * window.height / kHeldPartPixels);
    std::vector<int> splits;
    for (std::int64_t k = 1; k < parts; ++k) {
      splits.push_back(window.y + static_cast<int>(window.height * k / parts));
    }
    return splits;
  }
  layout_ = ReadJpegLayout(*data);
  return JpegBandSplits(layout_, window, JpegDecoders(layout_, window, share_));
}

namespace {

// Throws once the owner has stopped the conversion; the decoders pass it on as a consumer's own.
void ThrowIfStopped(const std::atomic<bool>* stop) {
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw DecodeStopped();
}

// A full-width row handed to `part` from the part's first column.
RowConsumer PartConsumer(const RowPart& part, const std::atomic<bool>* stop) {
  const std::ptrdiff_t offset = 3 * static_cast<std::ptrdiff_t>(part.rows.x);
  return [&part, offset, stop](const std::uint8_t* row) {
    ThrowIfStopped(stop);
    part.add(row + offset);
  };
}

}  // namespace

// The rows of a picture decoded already, or decoded meanwhile by `decode`: a decode failure
// ends the conversion.
void PictureRows::FeedSpending(const SourcePicture::StreamedDecode& decode) {
  if (std::optional<PictureReason> error = picture_.Spend(decode)) {
    if (Stopped(stop_)) throw DecodeStopped();  // within a multi-scan file's scans
    throw SourceDecodeError(std::move(*error));
  }
}

void PictureRows::Feed(std::span<const RowPart> parts) {
  if (picture_.Undecoded() == nullptr) {
    const RgbView view = picture_.Pixels().view;
    const auto feed = [&](const RowPart& part) {
      const std::ptrdiff_t offset = 3 * static_cast<std::ptrdiff_t>(part.rows.x);
      for (int y = part.rows.y; y < part.rows.y + part.rows.height; ++y) {
        ThrowIfStopped(stop_);
        part.add(view.Row(y) + offset);
      }
    };
    // Every part but the first on a thread of its own; a part whose thread cannot be made is
    // fed here.
    std::vector<std::exception_ptr> failures(parts.size());
    {
      std::vector<std::jthread> threads;
      std::size_t i = 1;
      try {
        for (; i < parts.size(); ++i) {
          threads.emplace_back([&, i] {
            try {
              feed(parts[i]);
            } catch (...) {
              failures[i] = std::current_exception();
            }
          });
        }
      } catch (const std::system_error&) {
        for (; i < parts.size(); ++i) feed(parts[i]);
      }
      if (!parts.empty()) feed(parts.front());
    }
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    return;
  }
  const SourceRect& first = parts.front().rows;
  const int width = picture_.Width();
  if (parts.size() == 1) {
    JpegRegion region;
    region.firstRow = first.y;
    region.endRow = first.y + first.height;
    region.firstColumn = first.x;
    region.columns = first.width;
    const RowConsumer add = PartConsumer(parts.front(), stop_);
    const DecodeThread thread = share_.idle >= 2 ? DecodeThread::Second : DecodeThread::Same;
    FeedSpending([&](const JpegData& data, JpegMessages& messages) {
      return StreamJpegRegion(data, messages, width, region, add, thread, nullptr, stop_);
    });
    return;
  }
  // A decoder per part, each handing its rows to its part on its own thread.
  std::vector<RowConsumer> adds;
  adds.reserve(parts.size());  // each hand-over holds its consumer by reference
  std::vector<std::unique_ptr<RowHandOver>> handOvers;
  std::vector<JpegBand> bands;
  for (const RowPart& part : parts) {
    const SourceRect& rows = part.rows;
    adds.push_back(PartConsumer(part, stop_));
    handOvers.push_back(
        std::make_unique<RowHandOver>(width, rows.y, rows.y + rows.height, adds.back()));
    bands.push_back({rows.y, rows.y + rows.height, handOvers.back().get()});
  }
  FeedSpending([&](const JpegData& data, JpegMessages& messages) {
    const JpegOutcome outcome =
        DecodeJpegBands(data, layout_, messages, bands, first.x, first.width);
    for (const auto& handOver : handOvers) {
      if (handOver->Failure()) std::rethrow_exception(handOver->Failure());
    }
    return outcome;
  });
}

}  // namespace zektrel
