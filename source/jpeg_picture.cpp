// The JPEG row of the source formats: its file kept open until its one decode with libjpeg, which
// reads it as it goes, whole on the cores it is given or streamed as rows into a conversion.
#include <new>
#include <optional>
#include <string>

#include "source/exif_orientation.h"
#include "source/file_bytes.h"
#include "source/jpeg_bands.h"
#include "source/jpeg_decoder.h"
#include "source/machine.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"

namespace zektrel {
namespace {

constexpr const char* kChangedReason = "changed since it was opened";

// The file kept open until its one decode, which reads it as it goes, and then the decoded
// pixels.
class JpegPicture final : public SourcePicture::Impl {
 public:
  explicit JpegPicture(const SourceFile& file) : file_(file), data_(*file_) {}

  void Load() {
    // An empty file is not parsed: it is a picture of 0 x 0 pixels.
    if (file_->Size() == 0) {
      LetFileGo();
      return;
    }
    header_ = ReadJpegHeader(data_, messages_);
    orientation = JpegOrientation(header_.exif);
    header_.exif = {};
  }

  int Width() const override { return decoded_ ? decode_.width : header_.width; }
  int Height() const override { return decoded_ ? decode_.height : header_.height; }

  SourcePixels Pixels(DecodeProgress* progress) override {
    if (!decoded_) {
      decoded_ = true;  // whatever happens below, this picture is never decoded again
      if (file_ && file_->ChangedSinceOpened()) {
        decode_.error = kChangedReason;
        decode_.fault = PictureFault::Changed;
        LetFileGo();
      } else if (file_) {
        try {
          decode_ = DecodeJpegOnCores(data_, messages_, ShareOfCores(1), progress);
        } catch (const std::bad_alloc&) {
          decode_ = JpegBitmap();
          decode_.error = "not enough memory to decode the JPEG";
          decode_.fault = PictureFault::OutOfMemory;
        }
        LetFileGo();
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

  const JpegData* Undecoded() const override { return decoded_ || !file_ ? nullptr : &data_; }

  std::optional<PictureReason> Spend(const SourcePicture::StreamedDecode& decode) override {
    decoded_ = true;
    if (file_ && file_->ChangedSinceOpened()) {
      LetFileGo();
      return PictureReason{PictureFault::Changed, kChangedReason, kChangedReason};
    }
    JpegOutcome outcome;
    try {
      outcome = decode(data_, messages_);
    } catch (...) {
      LetFileGo();
      throw;
    }
    LetFileGo();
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
  void LetFileGo() {
    data_ = JpegData();
    file_.reset();
  }

  std::optional<SourceFile> file_;
  JpegData data_;  // the whole of file_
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
  const JpegHeader header = ReadJpegHeader(JpegData(file), messages);
  return {header.width, header.height, header.streamedBytes, header.heldBytes};
}

std::unique_ptr<SourcePicture::Impl> LoadJpeg(const SourceFile& file, const SourceFormat&,
                                              CoreShare) {
  auto picture = std::make_unique<JpegPicture>(file);
  picture->Load();
  return picture;
}

}  // namespace

const SourceDecoder kJpegDecoder{&IsJpeg, &EstimateJpeg, &LoadJpeg, false};

}  // namespace zektrel
