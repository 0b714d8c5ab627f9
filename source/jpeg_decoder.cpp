#include "source/jpeg_decoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "source/libjpeg.h"
#include "source/pixel_memory.h"
#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

constexpr int kGrayColours = 236;

// A progressive file may hold any number of scans, each a pass over the whole picture. Encoders
// write about ten; stopping at this many keeps a crafted file from busying the decoder for
// minutes, as libjpeg-turbo's own tools do with the same count.
constexpr int kMaxScans = 500;

// libjpeg's error manager, extended. error_exit jumps back instead of exiting; a C++ exception
// must not unwind through libjpeg's C frames.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer to it is also a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
  char firstWarning[JMSG_LENGTH_MAX];
};

ErrorManager& Errors(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void StopWithError(j_common_ptr cinfo) {
  ErrorManager& err = Errors(cinfo);
  cinfo->err->format_message(cinfo, err.message);
  std::longjmp(err.jump, 1);
}

void KeepWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output, not a warning
  ErrorManager& err = Errors(cinfo);
  if (err.warnings++ == 0) cinfo->err->format_message(cinfo, err.firstWarning);
}

void PrintNothing(j_common_ptr) {}

// libjpeg calls this while it reads the scans; input_scan_number counts them.
void StopAfterTooManyScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans) return;
  ErrorManager& err = Errors(cinfo);
  std::snprintf(err.message, sizeof err.message, "more than %d scans", kMaxScans);
  std::longjmp(err.jump, 1);
}

// Everything the libjpeg calls touch. It lives in the caller's frame, above the one that calls
// setjmp, and holds only plain C values, so the jump back skips no destructor and leaves no
// field indeterminate.
struct Job {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  const unsigned char* bytes;
  unsigned long size;
  JpegSourceInstaller install;
  bool failed;
  bool tooLarge;
  bool outOfMemory;
  bool started;  // jpeg_start_decompress has returned
  int width;
  int height;
  JpegRowTarget* target;
  std::uint8_t* row;  // malloc'd row of palette indices or CMYK, when not decoding in place
  int rowsDone;
};

void Prepare(Job& job, std::span<const std::uint8_t> bytes, JpegSourceInstaller install) {
  job.cinfo.err = jpeg_std_error(&job.err.pub);
  job.err.pub.error_exit = StopWithError;
  job.err.pub.emit_message = KeepWarning;
  job.err.pub.output_message = PrintNothing;
  job.progress.progress_monitor = StopAfterTooManyScans;
  job.bytes = bytes.data();
  job.size = static_cast<unsigned long>(bytes.size());
  job.install = install != nullptr ? install : jpeg_mem_src;
}

void CopyMessages(const ErrorManager& err, JpegMessages& messages) {
  if (err.warnings > 0 && messages.warnings == 0) messages.firstWarning = err.firstWarning;
  messages.warnings += err.warnings;
}

void ExpandGray(const std::uint8_t* indices, const JSAMPLE* map, std::uint8_t* out,
                std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, out += 3) {
    out[0] = out[1] = out[2] = map[indices[x]];
  }
}

std::uint8_t Light(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Adobe's writers store CMYK inverted (0 = full ink); without their marker the samples are ink.
void CmykToBgr(const std::uint8_t* cmyk, bool inverted, std::uint8_t* out, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, cmyk += 4, out += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Now each value is the light its ink lets through.
    out[0] = Light(y, k);
    out[1] = Light(m, k);
    out[2] = Light(c, k);
  }
}

void RunHeader(Job* job) {
  if (setjmp(job->err.jump)) {
    job->failed = true;
    jpeg_destroy_decompress(&job->cinfo);
    return;
  }
  jpeg_create_decompress(&job->cinfo);
  job->install(&job->cinfo, job->bytes, job->size);
  jpeg_read_header(&job->cinfo, TRUE);
  job->width = static_cast<int>(job->cinfo.image_width);
  job->height = static_cast<int>(job->cinfo.image_height);
  jpeg_destroy_decompress(&job->cinfo);
}

void RunDecode(Job* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  if (setjmp(job->err.jump)) {
    job->failed = true;
    jpeg_destroy_decompress(cinfo);
    return;
  }
  jpeg_create_decompress(cinfo);
  cinfo->progress = &job->progress;
  job->install(cinfo, job->bytes, job->size);
  jpeg_read_header(cinfo, TRUE);
  if (!SourceSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    job->tooLarge = true;
    jpeg_destroy_decompress(cinfo);
    return;
  }
  cinfo->dct_method = JDCT_FLOAT;
  cinfo->do_block_smoothing = TRUE;
  const bool gray = cinfo->num_components == 1;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  if (gray) {
    cinfo->quantize_colors = TRUE;
    cinfo->desired_number_of_colors = kGrayColours;
  } else if (cmyk) {
    cinfo->out_color_space = JCS_CMYK;
  } else {
    cinfo->out_color_space = JCS_EXT_BGR;  // the engine's byte order, written straight in place
  }

  const std::size_t width = cinfo->image_width;
  job->width = static_cast<int>(cinfo->image_width);
  job->height = static_cast<int>(cinfo->image_height);
  const bool held = job->target->Start(job->width, job->height);
  if (gray || cmyk) job->row = static_cast<std::uint8_t*>(std::malloc(width * 4));
  if (!held || ((gray || cmyk) && job->row == nullptr)) {
    job->outOfMemory = true;
    jpeg_destroy_decompress(cinfo);
    return;
  }

  jpeg_start_decompress(cinfo);
  job->started = true;
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    std::uint8_t* out = job->target->Row(y);
    JSAMPROW target = job->row != nullptr ? job->row : out;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
    if (gray) {
      ExpandGray(job->row, cinfo->colormap[0], out, width);
    } else if (cmyk) {
      CmykToBgr(job->row, cinfo->saw_Adobe_marker, out, width);
    }
    job->rowsDone = y + 1;
    if (!job->target->RowDone(y)) break;
  }
  // Whatever follows the last scan cannot change the picture, so it is not read.
  jpeg_destroy_decompress(cinfo);
}

}  // namespace

JpegHeader ReadJpegHeader(std::span<const std::uint8_t> bytes, JpegMessages& messages) {
  Job job{};
  Prepare(job, bytes, nullptr);
  RunHeader(&job);
  CopyMessages(job.err, messages);
  if (job.failed) throw SourceLoadError(std::string("JPEG header rejected: ") + job.err.message);
  CheckSourceSize(job.width, job.height);
  CheckSourceData(job.width, job.height, static_cast<std::int64_t>(bytes.size()));
  return JpegHeader{job.width, job.height};
}

JpegOutcome DecodeJpegRows(std::span<const std::uint8_t> bytes, JpegMessages& messages,
                           JpegRowTarget& target, JpegSourceInstaller install) {
  Job job{};
  Prepare(job, bytes, install);
  job.target = &target;
  RunDecode(&job);
  CopyMessages(job.err, messages);
  std::free(job.row);

  JpegOutcome outcome;
  if (job.tooLarge) {
    outcome.error = "JPEG too large to decode";
  } else if (job.outOfMemory) {
    outcome.error = "not enough memory to decode a JPEG of " + std::to_string(job.width) + " x " +
                    std::to_string(job.height) + " pixels";
  } else if (job.failed && !job.started) {
    outcome.error = std::string("JPEG decoding failed: ") + job.err.message;
  } else {
    if (job.failed) {
      outcome.error = "JPEG decoding stopped after row " + std::to_string(job.rowsDone) + " of " +
                      std::to_string(job.height) + ": " + job.err.message;
    }
    outcome.width = job.width;
    outcome.height = job.height;
    outcome.rows = job.rowsDone;
  }
  return outcome;
}

namespace {

// The whole picture in one bitmap.
class BitmapTarget final : public JpegRowTarget {
 public:
  explicit BitmapTarget(DecodeProgress* progress) : progress_(progress) {}

  bool Start(int width, int height) noexcept override {
    if (progress_ != nullptr) progress_->height.store(height, std::memory_order_relaxed);
    stride_ = static_cast<std::size_t>(width) * 3;
    pixels_.reset(AllocateLarge(stride_ * static_cast<std::size_t>(height)));
    return pixels_ != nullptr;
  }
  std::uint8_t* Row(int y) noexcept override { return pixels_.get() + y * stride_; }
  bool RowDone(int y) noexcept override {
    if (progress_ == nullptr) return true;
    progress_->rows.store(y + 1, std::memory_order_relaxed);
    return !progress_->stop.load(std::memory_order_relaxed);
  }

  LargeBuffer Take() { return std::move(pixels_); }
  std::size_t Stride() const { return stride_; }

 private:
  DecodeProgress* progress_;
  std::size_t stride_ = 0;
  LargeBuffer pixels_;
};

}  // namespace

JpegBitmap DecodeJpeg(std::span<const std::uint8_t> bytes, JpegMessages& messages,
                      JpegSourceInstaller install, DecodeProgress* progress) {
  BitmapTarget target(progress);
  const JpegOutcome outcome = DecodeJpegRows(bytes, messages, target, install);
  JpegBitmap bitmap;
  bitmap.error = outcome.error;
  if (outcome.width > 0) {
    bitmap.width = outcome.width;
    bitmap.height = outcome.height;
    bitmap.pixels = target.Take();
    std::memset(bitmap.pixels.get() + outcome.rows * target.Stride(), 255,
                static_cast<std::size_t>(outcome.height - outcome.rows) * target.Stride());
  }
  return bitmap;
}

}  // namespace zektrel
