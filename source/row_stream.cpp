#include "source/row_stream.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "source/jpeg_stream.h"
#include "source/picture_impl.h"

namespace zektrel {
namespace {

// Decoded rows on their way from the decoder thread to the consumer. The decoder waits while
// the ring is full; the consumer waits while the next row is not decoded yet. The row counts are
// atomic, so neither side takes the lock for a row it need not wait for, and each side wakes the
// other once a batch of rows: a wake-up costs more than a row.
class RowRing final : public JpegRowTarget {
 public:
  static constexpr int kRows = 64;
  static constexpr int kBatch = 16;

  explicit RowRing(int width)
      : stride_(static_cast<std::size_t>(width) * 3), rows_(stride_ * kRows) {}

  bool Start(int width, int) noexcept override {
    return static_cast<std::size_t>(width) * 3 == stride_;
  }
  std::uint8_t* Row(int y) noexcept override {
    if (y - consumed_.load(std::memory_order_acquire) >= kRows) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopped_ || y - consumed_ < kRows; });
    }
    return Slot(y);
  }
  bool RowDone(int y) noexcept override {
    produced_.store(y + 1, std::memory_order_release);
    if ((y + 1) % kBatch == 0) Wake();
    return !stopped_.load(std::memory_order_relaxed);
  }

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
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int> produced_ = 0;  // rows complete in the ring
  std::atomic<int> consumed_ = 0;  // rows whose slots may be reused
  std::atomic<bool> finished_ = false;
  std::atomic<bool> stopped_ = false;  // the consumer gave up: decode no further
};

// Each decoded row straight to the consumer, on the decoding thread.
class RowHandOver final : public JpegRowTarget {
 public:
  RowHandOver(int width, int firstRow, int endRow, const RowConsumer& consume)
      : row_(static_cast<std::size_t>(width) * 3),
        firstRow_(firstRow),
        endRow_(endRow),
        consume_(consume) {}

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
  std::exception_ptr Failure() const { return failure_; }

 private:
  std::vector<std::uint8_t> row_;
  const int firstRow_;
  const int endRow_;
  const RowConsumer& consume_;
  std::exception_ptr failure_;
};

JpegOutcome HandOverJpegRows(std::span<const std::uint8_t> bytes, JpegMessages& messages, int width,
                             int firstRow, int endRow, const RowConsumer& consume,
                             JpegSourceInstaller install) {
  RowHandOver handOver(width, firstRow, endRow, consume);
  const JpegOutcome outcome = DecodeJpegRows(bytes, messages, handOver, install);
  if (handOver.Failure()) std::rethrow_exception(handOver.Failure());
  const std::vector<std::uint8_t> white(static_cast<std::size_t>(width) * 3, 255);
  for (int y = std::max(firstRow, outcome.rows); y < endRow; ++y) consume(white.data());
  return outcome;
}

JpegOutcome RingJpegRows(std::span<const std::uint8_t> bytes, JpegMessages& messages, int width,
                         int height, int firstRow, int endRow, const RowConsumer& consume,
                         JpegSourceInstaller install) {
  RowRing ring(width);
  JpegOutcome outcome;
  std::thread decoder([&] {
    outcome = DecodeJpegRows(bytes, messages, ring, install);
    ring.Finish();
  });
  std::exception_ptr failure;
  try {
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(width) * 3, 255);
    // Rows past the window are still decoded: a failure there is the picture's all the same.
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = ring.WaitForRow(y);
      if (y >= firstRow && y < endRow) consume(row != nullptr ? row : white.data());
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

JpegOutcome StreamJpegRows(std::span<const std::uint8_t> bytes, JpegMessages& messages, int width,
                           int height, int firstRow, int endRow, const RowConsumer& consume,
                           DecodeThread thread, JpegSourceInstaller install) {
  if (thread == DecodeThread::Same) {
    return HandOverJpegRows(bytes, messages, width, firstRow, endRow, consume, install);
  }
  return RingJpegRows(bytes, messages, width, height, firstRow, endRow, consume, install);
}

void StreamSourceRows(SourcePicture& picture, int firstRow, int endRow, const RowConsumer& consume,
                      DecodeThread thread) {
  SourcePicture::Impl& p = picture.impl();
  if (p.kind == SourcePicture::Impl::Kind::Bitmap || p.decoded || p.jpegSize == 0) {
    const RgbView view = SourceToRgb(picture);
    for (int y = firstRow; y < endRow; ++y) consume(view.Row(y));
    return;
  }
  p.decoded = true;  // the picture's one decode happens here, and its rows are not kept
  JpegOutcome outcome;
  try {
    outcome = StreamJpegRows(p.Bytes(), p.messages, p.header.width, p.header.height, firstRow,
                             endRow, consume, thread);
  } catch (...) {
    p.jpegBytes.reset();
    p.jpegSize = 0;
    throw;
  }
  p.jpegBytes.reset();
  p.jpegSize = 0;
  if (!outcome.error.empty()) throw SourceDecodeError(outcome.error);
}

}  // namespace zektrel
