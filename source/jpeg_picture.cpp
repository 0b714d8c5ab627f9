// The JPEG row of the source formats: its bytes kept until its one decode with libjpeg, whole on
// the cores it is given or streamed as rows into a conversion.
#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "source/exif_orientation.h"
#include "source/file_bytes.h"
#include "source/jpeg_bands.h"
#include "source/jpeg_decoder.h"
#include "source/jpeg_end.h"
#include "source/machine.h"
#include "source/pixel_memory.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

// Enough for the markers before the first scan of nearly every file; more is read only when the
// header goes on past it.
constexpr std::size_t kFirstHeadBytes = std::size_t{64} << 10;

// The header from the first bytes of the file, before anything the size of the picture is read.
JpegHeader ReadJpegHeaderOf(const SourceFile& file, JpegMessages& messages) {
  const auto fileBytes = static_cast<std::size_t>(file.Size());
  for (std::size_t want = std::min(kFirstHeadBytes, fileBytes);;
       want = std::min(2 * want, fileBytes)) {
    std::vector<std::uint8_t> head(want);
    head.resize(file.Read(head.data(), want));
    // A file that shrank meanwhile ends where the reading did.
    const std::int64_t known = head.size() < want ? head.size() : fileBytes;
    if (auto header = ReadJpegHeader(head, known, messages)) return *header;
  }
}

// The file's bytes until its one decode, and then the decoded pixels.
class JpegPicture final : public SourcePicture::Impl {
 public:
  void Load(const SourceFile& file) {
    // An empty file is not parsed: it is a picture of 0 x 0 pixels.
    if (file.Size() == 0) return;
    header_ = ReadJpegHeaderOf(file, messages_);
    // Only the image: a small picture followed by gigabytes of anything stays small.
    JpegEnd imageEnd;
    FileBytes bytes = ReadFileBytes(
        file, [&](std::span<const std::uint8_t> block) { return imageEnd.Feed(block); });
    bytes_ = std::move(bytes.data);
    size_ = bytes.size;
    orientation = JpegOrientation(Bytes());
  }

  int Width() const override { return decoded_ ? decode_.width : header_.width; }
  int Height() const override { return decoded_ ? decode_.height : header_.height; }

  SourcePixels Pixels(DecodeProgress* progress) override {
    if (!decoded_) {
      decoded_ = true;  // whatever happens below, this picture is never decoded again
      if (size_ > 0) {
        try {
          decode_ = DecodeJpegOnCores(Bytes(), messages_, ShareOfCores(1), progress);
        } catch (const std::bad_alloc&) {
          decode_ = JpegBitmap();
          decode_.error = "not enough memory to decode the JPEG";
          decode_.fault = PictureFault::OutOfMemory;
        }
        LetBytesGo();
      }
    }
    SourcePixels pixels;
    pixels.view = RgbView(decode_.width, decode_.height,
                          static_cast<std::ptrdiff_t>(decode_.width) * 3, decode_.pixels.get());
    if (!decode_.error.empty()) {
      pixels.error = decode_.error;
      pixels.fault = decode_.fault;
    }
    return pixels;
  }

  std::span<const std::uint8_t> Undecoded() const override {
    return decoded_ ? std::span<const std::uint8_t>() : Bytes();
  }

  std::optional<PictureReason> Spend(const SourcePicture::StreamedDecode& decode) override {
    decoded_ = true;
    JpegOutcome outcome;
    try {
      outcome = decode(Bytes(), messages_);
    } catch (...) {
      LetBytesGo();
      throw;
    }
    LetBytesGo();
    if (outcome.error.empty()) return std::nullopt;
    return PictureReason{outcome.fault, outcome.error, outcome.error};
  }

  std::optional<PictureReason> DecoderWarning() const override {
    if (messages_.warnings == 0) return std::nullopt;
    return PictureReason{
        messages_.firstCutShort ? PictureFault::JpegCutShort : PictureFault::Flawed,
        messages_.firstWarning, messages_.firstWarning};
  }

 private:
  std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }
  void LetBytesGo() {
    bytes_.reset();
    size_ = 0;
  }

  LargeBuffer bytes_;
  std::size_t size_ = 0;
  JpegHeader header_;
  bool decoded_ = false;
  JpegBitmap decode_;
  JpegMessages messages_;  // the first warning of the header or the decode
};

bool IsJpeg(std::span<const std::uint8_t> head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

SourceEstimate EstimateJpeg(const SourceFile& file, const SourceFormat&) {
  if (file.Size() == 0) return {};
  JpegMessages messages;
  const JpegHeader header = ReadJpegHeaderOf(file, messages);
  return {header.width, header.height, header.streamedBytes, header.heldBytes};
}

std::unique_ptr<SourcePicture::Impl> LoadJpeg(const SourceFile& file, const SourceFormat&,
                                              CoreShare) {
  auto picture = std::make_unique<JpegPicture>();
  picture->Load(file);
  return picture;
}

}  // namespace

const SourceDecoder kJpegDecoder{&IsJpeg, &EstimateJpeg, &LoadJpeg, false};

}  // namespace zektrel
