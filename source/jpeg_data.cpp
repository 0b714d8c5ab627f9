#include "source/jpeg_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "source/file_bytes.h"
#include "source/libjpeg.h"

namespace zektrel {

JpegData::JpegData(const SourceFile& file) : file_(&file), size_(file.Size()) {}

JpegData JpegData::Part(std::int64_t from, std::int64_t size) const {
  JpegData part = *this;
  from = std::clamp<std::int64_t>(from, 0, size_);
  part.size_ = std::min(size, size_ - from);
  if (file_ != nullptr) {
    part.offset_ += from;
  } else {
    part.bytes_ =
        bytes_.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(part.size_));
  }
  return part;
}

int JpegData::Read(std::uint8_t* out, std::size_t count, std::int64_t from,
                   std::size_t& done) const noexcept {
  done = 0;
  if (from < 0 || from >= size_) return 0;
  count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(count), size_ - from));
  if (file_ != nullptr) return file_->ReadOrError(out, count, offset_ + from, done);
  std::memcpy(out, bytes_.data() + from, count);
  done = count;
  return 0;
}

std::int64_t JpegReadLimit(std::int64_t width, std::int64_t height) {
  return kJpegHeaderReadBytes + kJpegReadBytesPerPixel * width * height;
}

namespace {

// Enough that the system's calls cost nothing beside the decoding, little enough for a dozen
// decoders on one picture.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

struct PieceSource {
  jpeg_source_mgr pub;  // first, so that libjpeg's pointer to it is also a pointer to the whole
  JpegData data;
  std::int64_t next;   // the offset in the data of the next piece
  std::int64_t limit;  // read no further than this
  JOCTET* piece;       // kPieceBytes, for a file's data
};

PieceSource& Source(j_decompress_ptr cinfo) { return *reinterpret_cast<PieceSource*>(cinfo->src); }

void NoInit(j_decompress_ptr) {}

boolean NextPiece(j_decompress_ptr cinfo) {
  static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
  PieceSource& source = Source(cinfo);
  const std::int64_t end = std::min(source.data.Size(), source.limit);
  if (source.next < end) {
    const std::span<const std::uint8_t> memory = source.data.Memory();
    std::size_t got = 0;
    if (!memory.empty()) {
      // Bytes in memory are handed over where they are, as far as the limit allows.
      got = static_cast<std::size_t>(end - source.next);
      source.pub.next_input_byte = memory.data() + source.next;
    } else {
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kPieceBytes), end - source.next));
      if (const int error = source.data.Read(source.piece, want, source.next, got)) {
        ERREXIT1(cinfo, JERR_FILE_READ, error);
      }
      source.pub.next_input_byte = source.piece;
    }
    if (got > 0) {
      source.next += static_cast<std::int64_t>(got);
      source.pub.bytes_in_buffer = got;
      return TRUE;
    }
  }
  // The data ended (or the file shrank meanwhile): as libjpeg's own sources do.
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source.pub.next_input_byte = kEnd;
  source.pub.bytes_in_buffer = sizeof kEnd;
  return TRUE;
}

// A skip past the piece in hand is never read.
void SkipBytes(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  PieceSource& source = Source(cinfo);
  const auto skip = static_cast<std::size_t>(count);
  if (skip <= source.pub.bytes_in_buffer) {
    source.pub.next_input_byte += skip;
    source.pub.bytes_in_buffer -= skip;
    return;
  }
  source.next += static_cast<std::int64_t>(skip - source.pub.bytes_in_buffer);
  source.pub.bytes_in_buffer = 0;
}

void NoTerm(j_decompress_ptr) {}

}  // namespace

void InstallJpegSource(jpeg_decompress_struct* cinfo, const JpegData& data, std::int64_t limit,
                       std::span<const std::uint8_t> header) {
  const auto common = reinterpret_cast<j_common_ptr>(cinfo);
  void* room = cinfo->mem->alloc_small(common, JPOOL_PERMANENT, sizeof(PieceSource));
  auto* source = new (room) PieceSource{};
  source->pub.init_source = NoInit;
  source->pub.fill_input_buffer = NextPiece;
  source->pub.skip_input_data = SkipBytes;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = NoTerm;
  // The header comes first, as the piece in hand; the data's offsets start after it.
  source->pub.next_input_byte = header.data();
  source->pub.bytes_in_buffer = header.size();
  source->data = data;
  source->limit = limit;
  if (data.Memory().empty()) {
    source->piece =
        static_cast<JOCTET*>(cinfo->mem->alloc_large(common, JPOOL_PERMANENT, kPieceBytes));
  }
  cinfo->src = &source->pub;
}

void LimitJpegSource(jpeg_decompress_struct* cinfo, std::int64_t limit) {
  Source(cinfo).limit = limit;
}

}  // namespace zektrel
