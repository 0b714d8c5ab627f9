#include "source/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/input_file.h"
#include "source/jpeg_data.h"
#include "source/jpeg_region.h"
#include "source/libjpeg.h"
#include "source/pixel_memory.h"
#include "source/reason_format.h"
#include "source/source_limits.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

constexpr int kGrayColours = 236;

// A progressive file may hold any number of scans, each a pass over the whole picture. Encoders
// write about ten; stopping at this many keeps a crafted file from busying the decoder for
// minutes, as libjpeg-turbo's own tools do with the same count.
constexpr int kMaxScans = 500;

// Each scan passes over every block of the components it codes, so the decoding time is the sum
// of the scans' blocks, however few scans there are. Encoders pass over a block at most about ten
// times (libjpeg's progressive script: six for luma, four for chroma); a file that asks for more
// than this many passes on average over its blocks is refused when its next scan starts. Small
// pictures may take any number of passes up to the scan cap, which costs nothing.
constexpr std::int64_t kMaxPassesPerBlock = 16;
constexpr std::int64_t kFreeScanBlocks = std::int64_t{1} << 22;

// What libjpeg's memory may hold beyond the coefficients of a multi-scan file: row buffers,
// tables, the quantizer's.
constexpr std::int64_t kLibraryWorkBytes = std::int64_t{64} << 20;
// What decoding takes beside the coefficients, for each column of the picture: the row buffers of
// up to a dozen decoders on one picture and the rows handed over between them.
constexpr std::int64_t kDecodeBytesPerColumn = 2048;
// And the pieces of the file those decoders read.
constexpr std::int64_t kReadingBytes = std::int64_t{1} << 20;

// libjpeg's error manager, extended. error_exit jumps back instead of exiting; a C++ exception
// must not unwind through libjpeg's C frames. Everything a reason is made of is copied out of
// the decompressor when the error happens, while it is still whole.
struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer to it is also a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int code;           // libjpeg's message code; -1 for a stop of our own with its reason in message
  int parameters[2];  // the message's first two numbers
  long width;
  long height;
  int components;
  int sampling[4][2];  // h, v of the first four components
  int warnings;
  char firstWarning[JMSG_LENGTH_MAX];
  bool firstRanOut;  // the first warning says the data ended before the decoder was done
};

ErrorManager& Errors(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void StopWithError(j_common_ptr cinfo) {
  ErrorManager& err = Errors(cinfo);
  cinfo->err->format_message(cinfo, err.message);
  err.code = cinfo->err->msg_code;
  err.parameters[0] = cinfo->err->msg_parm.i[0];
  err.parameters[1] = cinfo->err->msg_parm.i[1];
  if (cinfo->is_decompressor) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    err.width = static_cast<long>(d->image_width);
    err.height = static_cast<long>(d->image_height);
    err.components = d->comp_info != nullptr ? std::min(d->num_components, 4) : 0;
    for (int c = 0; c < err.components; ++c) {
      err.sampling[c][0] = d->comp_info[c].h_samp_factor;
      err.sampling[c][1] = d->comp_info[c].v_samp_factor;
    }
  }
  std::longjmp(err.jump, 1);
}

void KeepWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output, not a warning
  ErrorManager& err = Errors(cinfo);
  if (err.warnings++ == 0) {
    cinfo->err->format_message(cinfo, err.firstWarning);
    err.firstRanOut = cinfo->err->msg_code == JWRN_JPEG_EOF;
  }
}

void PrintNothing(j_common_ptr) {}

// Our own reason for stopping libjpeg.
[[noreturn]] void StopWith(j_common_ptr cinfo, const char* reason) {
  ErrorManager& err = Errors(cinfo);
  std::snprintf(err.message, sizeof err.message, "%s", reason);
  err.code = -1;
  std::longjmp(err.jump, 1);
}

std::int64_t ComponentBlocks(const jpeg_component_info& c) {
  return std::int64_t{c.width_in_blocks} * c.height_in_blocks;
}

// The progress monitor, with the scan work done so far: libjpeg calls it for every row of blocks
// it reads, and input_scan_number counts the scans.
struct ScanWatch {
  jpeg_progress_mgr pub;  // first, so that libjpeg's pointer to it is also a pointer to the whole
  int scan;
  std::int64_t blocks;  // passed over by the scans so far
  std::int64_t allowed;
  JpegRowTarget* target;  // told how far the scans have been read
  bool multiScan;
};

void WatchScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto& watch = *reinterpret_cast<ScanWatch*>(cinfo->progress);
  // Until the first row, a multi-scan file is all input pass; then the rows count themselves.
  if (watch.multiScan && cinfo->progress->completed_passes == 0 &&
      cinfo->progress->pass_limit > 0 &&
      !watch.target->Scanning(cinfo->progress->pass_counter, cinfo->progress->pass_limit)) {
    StopWith(cinfo, "stopped");
  }
  if (d->input_scan_number == watch.scan) return;
  watch.scan = d->input_scan_number;
  if (watch.scan > kMaxScans) {
    StopWith(cinfo, "too many passes over the picture (more than 500 scans)");
  }
  for (int i = 0; i < d->comps_in_scan; ++i) watch.blocks += ComponentBlocks(*d->cur_comp_info[i]);
  if (watch.blocks > watch.allowed) {
    char reason[JMSG_LENGTH_MAX];
    std::snprintf(reason, sizeof reason,
                  "too many passes over the picture (%d scans, more than %lld passes a block)",
                  watch.scan, static_cast<long long>(kMaxPassesPerBlock));
    StopWith(cinfo, reason);
  }
}

// Everything the libjpeg calls touch. It lives in the caller's frame, above the one that calls
// setjmp, and holds only plain C values, so the jump back skips no destructor and leaves no
// field indeterminate.
struct Job {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  ScanWatch progress;
  const JpegData* data;
  JpegSourceInstaller install;  // null: InstallJpegSource
  bool failed;
  bool tooLarge;
  bool outOfMemory;
  bool started;  // jpeg_start_decompress has returned
  int width;
  int height;
  bool multiScan;
  std::int64_t blocks;            // of all components
  std::int64_t coefficientBytes;  // the whole-picture coefficients a multi-scan file is read into
  JpegRowTarget* target;
  JpegRegion region;
  std::uint8_t* row;  // malloc'd row of palette indices or CMYK, when not decoding in place
  int rowsDone;
  std::uint8_t* exif;  // malloc'd copy of the header's Exif APP1 payload
  unsigned exifSize;
};

void Prepare(Job& job, const JpegData& data, JpegSourceInstaller install) {
  job.cinfo.err = jpeg_std_error(&job.err.pub);
  job.err.pub.error_exit = StopWithError;
  job.err.pub.emit_message = KeepWarning;
  job.err.pub.output_message = PrintNothing;
  job.progress.pub.progress_monitor = WatchScans;
  job.data = &data;
  job.install = install;
}

// The data's source, read as far as its header goes.
void InstallSource(Job& job, std::span<const std::uint8_t> header = {}) {
  if (job.install != nullptr && header.empty()) {
    const std::span<const std::uint8_t> bytes = job.data->Memory();
    job.install(&job.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  } else {
    InstallJpegSource(&job.cinfo, *job.data, kJpegHeaderReadBytes, header);
  }
}

// Once the header is read: as far as its pixels can need.
void LimitSource(Job& job) {
  if (job.install == nullptr || !job.region.header.empty()) {
    LimitJpegSource(&job.cinfo, JpegReadLimit(job.cinfo.image_width, job.cinfo.image_height));
  }
}

// The first Exif APP1 segment libjpeg kept, copied out of its memory.
void KeepExif(Job& job) {
  constexpr char kExifHeader[] = "Exif\0";  // with its terminating zero, the six bytes
  for (jpeg_saved_marker_ptr m = job.cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 ||
        std::memcmp(m->data, kExifHeader, 6) != 0) {
      continue;
    }
    job.exif = static_cast<std::uint8_t*>(std::malloc(m->data_length));
    if (job.exif == nullptr) return;  // no orientation rather than no picture
    std::memcpy(job.exif, m->data, m->data_length);
    job.exifSize = m->data_length;
    return;
  }
}

// After jpeg_read_header: the size and what reading the scans will take.
void Measure(Job& job) {
  const j_decompress_ptr cinfo = &job.cinfo;
  job.width = static_cast<int>(cinfo->image_width);
  job.height = static_cast<int>(cinfo->image_height);
  job.multiScan = jpeg_has_multiple_scans(cinfo);
  job.blocks = 0;
  job.coefficientBytes = 0;
  for (int c = 0; c < cinfo->num_components; ++c) {
    const jpeg_component_info& comp = cinfo->comp_info[c];
    job.blocks += ComponentBlocks(comp);
    // The library pads each component's array to whole MCUs.
    const std::int64_t across =
        (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
    const std::int64_t down =
        (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
    job.coefficientBytes += across * down * static_cast<std::int64_t>(sizeof(JBLOCK));
  }
  if (!job.multiScan) job.coefficientBytes = 0;
}

std::string SamplingText(const ErrorManager& err) {
  const auto pair = [&](int c) {
    return std::to_string(err.sampling[c][0]) + " × " + std::to_string(err.sampling[c][1]);
  };
  if (err.components == 3) return pair(0) + " luma, " + pair(1) + " chroma";
  std::string text;
  for (int c = 0; c < err.components; ++c) text += (c > 0 ? ", " : "") + pair(c);
  return text;
}

// A frame libjpeg cannot decode, by its start-of-frame marker.
std::string UnsupportedFrameReason(int marker) {
  switch (marker) {
    case 0xC3:  // Huffman-coded
    case 0xCB:  // arithmetic-coded
      return "lossless JPEG, not supported";
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xCD:
    case 0xCE:
    case 0xCF:
      return "hierarchical JPEG, not supported";
    default: {
      char text[48];
      std::snprintf(text, sizeof text, "JPEG of frame type 0x%02X, not supported", marker & 0xFF);
      return text;
    }
  }
}

// The plain reason for libjpeg's error.
std::string ErrorReason(const ErrorManager& err) {
  switch (err.code) {
    case -1:
      return err.message;
    case JERR_NO_SOI: {
      char start[32];
      std::snprintf(start, sizeof start, "starts with 0x%02x 0x%02x", err.parameters[0] & 0xFF,
                    err.parameters[1] & 0xFF);
      return std::string("not a JPEG (") + start + ")";
    }
    case JERR_BAD_PRECISION:
      return std::to_string(err.parameters[0]) + "-bit JPEG, not supported";
    case JERR_SOF_UNSUPPORTED:
      return UnsupportedFrameReason(err.parameters[0]);
    case JERR_IMAGE_TOO_BIG: {
      const bool wide = err.width > JPEG_MAX_DIMENSION;
      return std::string(wide ? "wider" : "taller") + " than the JPEG library allows (" +
             Grouped(wide ? err.width : err.height) + " > " + Grouped(JPEG_MAX_DIMENSION) + ")";
    }
    case JERR_BAD_MCU_SIZE:
    case JERR_BAD_SAMPLING:
      return "unsupported sampling (" + SamplingText(err) + ")";
    case JERR_FILE_READ:
      return UnreadableReason(err.parameters[0]);
    case JERR_NO_BACKING_STORE:
    case JERR_OUT_OF_MEMORY:
      return "needs more memory than its file size allows";
    default:
      return std::string("damaged JPEG (") + err.message + ")";
  }
}

// The kind of the reason ErrorReason gives.
PictureFault ErrorFault(const ErrorManager& err) {
  switch (err.code) {
    case JERR_NO_SOI:
      return PictureFault::NotTheFormat;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_MCU_SIZE:
    case JERR_BAD_SAMPLING:
      return PictureFault::Unsupported;
    case JERR_IMAGE_TOO_BIG:
      return PictureFault::TooLarge;
    case JERR_FILE_READ:
      return PictureFault::Unreadable;
    case JERR_NO_BACKING_STORE:
    case JERR_OUT_OF_MEMORY:
      return PictureFault::TooLargeForFile;
    default:
      return PictureFault::Damaged;
  }
}

void CopyMessages(const ErrorManager& err, JpegMessages& messages) {
  if (err.warnings > 0 && messages.warnings == 0) {
    messages.firstWarning = err.firstWarning;
    messages.firstCutShort = err.firstRanOut;
  }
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
  InstallSource(*job);
  jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&job->cinfo, TRUE);
  Measure(*job);
  KeepExif(*job);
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
  cinfo->progress = &job->progress.pub;
  InstallSource(*job, job->region.header);
  jpeg_read_header(cinfo, TRUE);
  if (!SourceSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    job->tooLarge = true;
    jpeg_destroy_decompress(cinfo);
    return;
  }
  LimitSource(*job);
  Measure(*job);
  job->progress.multiScan = job->multiScan;
  job->progress.allowed = std::max(kFreeScanBlocks, kMaxPassesPerBlock * job->blocks);
  // Whatever a header claims, the library holds no more than the coefficients it declares.
  cinfo->mem->max_memory_to_use = static_cast<long>(job->coefficientBytes + kLibraryWorkBytes);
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

  const JpegCut cut = ExactCut(*cinfo, job->region);
  jpeg_start_decompress(cinfo);
  job->started = true;
  std::size_t offset = 0;  // bytes from a row's start to its first decoded column
  if (cut.cropColumns > 0) {
    auto first = static_cast<JDIMENSION>(cut.cropFirst);
    auto columns = static_cast<JDIMENSION>(cut.cropColumns);
    jpeg_crop_scanline(cinfo, &first, &columns);
    offset = std::size_t{first} * 3;
  }
  if (cut.skipRows > 0) jpeg_skip_scanlines(cinfo, static_cast<JDIMENSION>(cut.skipRows));
  const JDIMENSION end = std::min<JDIMENSION>(cinfo->output_height, cut.endRow);
  const int above = job->region.rowsAbove;
  while (cinfo->output_scanline < end) {
    const int y = above + static_cast<int>(cinfo->output_scanline);
    std::uint8_t* out = job->target->Row(y) + offset;
    JSAMPROW target = job->row != nullptr ? job->row : out;
    if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
    if (gray) {
      ExpandGray(job->row, cinfo->colormap[0], out, cinfo->output_width);
    } else if (cmyk) {
      CmykToBgr(job->row, cinfo->saw_Adobe_marker, out, cinfo->output_width);
    }
    job->rowsDone = y + 1;
    if (!job->target->RowDone(y)) break;
  }
  // Whatever follows the last scan cannot change the picture, so it is not read.
  jpeg_destroy_decompress(cinfo);
}

}  // namespace

JpegHeader ReadJpegHeader(const JpegData& data, JpegMessages& messages) {
  Job job{};
  Prepare(job, data, nullptr);
  RunHeader(&job);
  CopyMessages(job.err, messages);
  JpegHeader header;
  header.width = job.width;
  header.height = job.height;
  if (job.exif != nullptr) {
    header.exif.assign(job.exif, job.exif + job.exifSize);
    std::free(job.exif);
  }
  if (job.failed) {
    throw SourceLoadError(ErrorReason(job.err), ErrorFault(job.err));
  }
  CheckSourceSize(job.width, job.height);
  // The window holds the whole bitmap; a multi-scan file is read into its coefficients first.
  header.streamedBytes =
      kReadingBytes + job.coefficientBytes + std::int64_t{job.width} * kDecodeBytesPerColumn;
  header.heldBytes = header.streamedBytes + std::int64_t{job.width} * job.height * 3;
  CheckSourceBudget(job.width, job.height, header.heldBytes, data.Size());
  return header;
}

JpegOutcome DecodeJpegRows(const JpegData& data, JpegMessages& messages, JpegRowTarget& target,
                           const JpegRegion& region, JpegSourceInstaller install) {
  Job job{};
  Prepare(job, data, install);
  job.target = &target;
  job.progress.target = &target;
  job.region = region;
  RunDecode(&job);
  CopyMessages(job.err, messages);
  std::free(job.row);

  JpegOutcome outcome;
  if (job.tooLarge) {
    outcome.error = "picture too large";
    outcome.fault = PictureFault::TooLarge;
  } else if (job.outOfMemory) {
    outcome.error = "not enough memory to decode " + PixelsText(job.width, job.height);
    outcome.fault = PictureFault::OutOfMemory;
  } else if (job.failed && !job.started) {
    outcome.error = ErrorReason(job.err);
    outcome.fault = ErrorFault(job.err);
  } else {
    if (job.failed) {
      outcome.fault = ErrorFault(job.err);
      outcome.error = ErrorReason(job.err) + " after row " + Grouped(job.rowsDone) + " of " +
                      Grouped(job.height);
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
    height_ = height;
    stride_ = static_cast<std::size_t>(width) * 3;
    pixels_.reset(AllocateLarge(stride_ * static_cast<std::size_t>(height)));
    return pixels_ != nullptr;
  }
  std::uint8_t* Row(int y) noexcept override { return pixels_.get() + y * stride_; }
  bool RowDone(int y) noexcept override {
    if (progress_ == nullptr) return true;
    progress_->rows.store(scanRows_ + y + 1, std::memory_order_relaxed);
    return !progress_->stop.load(std::memory_order_relaxed);
  }
  // The scans count as kScanWork times the rows' work; never backwards when libjpeg raises its
  // estimate. A stop ends the scans' reading too.
  bool Scanning(long done, long of) noexcept override {
    if (progress_ == nullptr) return true;
    if (scanRows_ == 0) {
      scanRows_ = kScanWork * height_;
      progress_->height.store(scanRows_ + height_, std::memory_order_relaxed);
    }
    const int rows = static_cast<int>(std::min<long long>(
        scanRows_ - 1, static_cast<long long>(scanRows_) * done / std::max(of, 1L)));
    if (rows > progress_->rows.load(std::memory_order_relaxed)) {
      progress_->rows.store(rows, std::memory_order_relaxed);
    }
    return !progress_->stop.load(std::memory_order_relaxed);
  }

  LargeBuffer Take() { return std::move(pixels_); }
  std::size_t Stride() const { return stride_; }

 private:
  // Reading a progressive file's scans takes four to seven times as long as making its rows from
  // the coefficients.
  static constexpr int kScanWork = 5;

  DecodeProgress* progress_;
  int height_ = 0;
  int scanRows_ = 0;  // the progress given to the scans, once a multi-scan file's are read
  std::size_t stride_ = 0;
  LargeBuffer pixels_;
};

}  // namespace

JpegBitmap DecodeJpeg(const JpegData& data, JpegMessages& messages, JpegSourceInstaller install,
                      DecodeProgress* progress) {
  BitmapTarget target(progress);
  const JpegOutcome outcome = DecodeJpegRows(data, messages, target, {}, install);
  JpegBitmap bitmap;
  bitmap.error = outcome.error;
  bitmap.fault = outcome.fault;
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
