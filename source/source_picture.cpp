#include "source/source_picture.h"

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
#include "source/qt_image.h"
#include "source/source_formats.h"

namespace zektrel {

// A JPEG keeps its file's bytes until its one decode, and then the decoded pixels; a picture Qt
// read keeps Qt's bitmap, already in BGR.
struct SourcePicture::Impl {
  bool jpeg = true;
  LargeBuffer jpegBytes;
  std::size_t jpegSize = 0;
  JpegHeader header;
  bool decoded = false;
  JpegBitmap decode;
  QtBitmap bitmap;
  // The first warning of the header check, libjpeg or Qt.
  JpegMessages messages;
  Turn orientation;

  std::span<const std::uint8_t> Bytes() const { return {jpegBytes.get(), jpegSize}; }
  void LetBytesGo() {
    jpegBytes.reset();
    jpegSize = 0;
  }
};

SourcePicture::SourcePicture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SourcePicture::SourcePicture(SourcePicture&&) noexcept = default;
SourcePicture& SourcePicture::operator=(SourcePicture&&) noexcept = default;
SourcePicture::~SourcePicture() = default;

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

void LoadJpeg(const SourceFile& file, SourcePicture::Impl& picture) {
  // An empty file is not parsed: it is a picture of 0 x 0 pixels.
  if (file.Size() == 0) return;
  picture.header = ReadJpegHeaderOf(file, picture.messages);
  // Only the image: a small picture followed by gigabytes of anything stays small.
  JpegEnd imageEnd;
  FileBytes bytes = ReadFileBytes(
      file, [&](std::span<const std::uint8_t> block) { return imageEnd.Feed(block); });
  picture.jpegBytes = std::move(bytes.data);
  picture.jpegSize = bytes.size;
  picture.orientation = JpegOrientation(picture.Bytes());
}

BitmapHeader CheckBitmapHeader(const SourceFile& file, const QtReading& reading) {
  std::vector<std::uint8_t> head(reading.headBytes);
  head.resize(file.Read(head.data(), head.size()));
  return reading.check(head, file.Size());
}

// The declared size is checked against the file before Qt reads the same open file.
void LoadBitmap(const SourceFile& file, const SourceFormat& format, SourcePicture::Impl& picture) {
  const BitmapHeader header = CheckBitmapHeader(file, *format.qt);
  picture.jpeg = false;
  picture.bitmap = ReadQtBitmap(file.Descriptor(), format);
  if (format.qt->orientation != nullptr) {
    picture.orientation = format.qt->orientation(file.Descriptor());
  }
  // The header's own warning says more than what Qt says about it.
  picture.messages.firstWarning = !header.warning.empty() ? header.warning : picture.bitmap.warning;
}

const SourceFormat& KnownFormat(const std::string& path) {
  const SourceFormat* format = SourceFormatOf(path);
  if (format == nullptr) {
    throw SourceLoadError("not a picture (" + SourceExtensionList("", ", ", " or ") + ")");
  }
  return *format;
}

// Runs `read` on the open file; its error gets the path, and running out of memory is an error.
template <typename Read>
auto WithPath(const std::string& path, Read read) {
  try {
    const SourceFormat& format = KnownFormat(path);
    const SourceFile file(path);
    return read(file, format);
  } catch (const SourceLoadError& e) {
    throw SourceLoadError(path + ": " + e.reason(), e.cause(), e.reason());
  } catch (const std::bad_alloc&) {
    throw SourceLoadError(path + ": not enough memory to load the picture",
                          SourceLoadError::Cause::TooLarge,
                          "not enough memory to load the picture");
  }
}

}  // namespace

SourcePicture LoadSource(const std::string& path) {
  return WithPath(path, [](const SourceFile& file, const SourceFormat& format) {
    auto picture = std::make_unique<SourcePicture::Impl>();
    if (format.qt == nullptr) {
      LoadJpeg(file, *picture);
    } else {
      LoadBitmap(file, format, *picture);
    }
    return SourcePicture(std::move(picture));
  });
}

SourceEstimate EstimateSource(const std::string& path) {
  return WithPath(path, [](const SourceFile& file, const SourceFormat& format) {
    SourceEstimate estimate;
    if (format.qt == nullptr) {
      if (file.Size() == 0) return estimate;
      JpegMessages messages;
      const JpegHeader header = ReadJpegHeaderOf(file, messages);
      return SourceEstimate{header.width, header.height, header.streamedBytes, header.heldBytes};
    }
    const BitmapHeader header = CheckBitmapHeader(file, *format.qt);
    return SourceEstimate{header.width, header.height, header.bytes, header.bytes};
  });
}

int SourcePicture::Width() const {
  const Impl& p = *impl_;
  if (!p.jpeg) return p.bitmap.width;
  return p.decoded ? p.decode.width : p.header.width;
}

int SourcePicture::Height() const {
  const Impl& p = *impl_;
  if (!p.jpeg) return p.bitmap.height;
  return p.decoded ? p.decode.height : p.header.height;
}

SourcePixels SourcePicture::Pixels(DecodeProgress* progress) {
  Impl& p = *impl_;
  SourcePixels pixels;
  if (!p.jpeg) {
    pixels.view = RgbView(p.bitmap.width, p.bitmap.height, p.bitmap.stride, p.bitmap.pixels);
    return pixels;
  }
  if (!p.decoded) {
    p.decoded = true;  // whatever happens below, this picture is never decoded again
    if (p.jpegSize > 0) {
      try {
        p.decode = DecodeJpegOnCores(p.Bytes(), p.messages, ShareOfCores(1), progress);
      } catch (const std::bad_alloc&) {
        p.decode = JpegBitmap();
        p.decode.error = "not enough memory to decode the JPEG";
      }
      p.LetBytesGo();
    }
  }
  pixels.view = RgbView(p.decode.width, p.decode.height,
                        static_cast<std::ptrdiff_t>(p.decode.width) * 3, p.decode.pixels.get());
  if (!p.decode.error.empty()) pixels.error = p.decode.error;
  return pixels;
}

std::span<const std::uint8_t> SourcePicture::Undecoded() const {
  const Impl& p = *impl_;
  if (!p.jpeg || p.decoded) return {};
  return p.Bytes();
}

std::optional<std::string> SourcePicture::Spend(const StreamedDecode& decode) {
  Impl& p = *impl_;
  p.decoded = true;
  JpegOutcome outcome;
  try {
    outcome = decode(p.Bytes(), p.messages);
  } catch (...) {
    p.LetBytesGo();
    throw;
  }
  p.LetBytesGo();
  if (outcome.error.empty()) return std::nullopt;
  return outcome.error;
}

Turn SourcePicture::Orientation() const { return impl_->orientation; }

std::string SourcePicture::Warning() const { return impl_->messages.firstWarning; }

}  // namespace zektrel
