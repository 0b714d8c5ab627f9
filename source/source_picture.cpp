/*
 * Turns a path into a loaded picture, or into an estimate of its cost, by choosing a decoder from
 * the file's first bytes. LoadSource and EstimateSource both go through WithPath, which opens the
 * file, has FormatOf pick the format, runs the decoder's function and puts the path before an
 * error's text. The SourcePicture that results forwards its calls to the Impl the decoder made,
 * and keeps the warning about the file's name beside it until Warnings joins the two.
 */
#include "source/source_picture.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/file_path.h"
#include "source/file_bytes.h"
#include "source/source_decoder.h"
#include "source/source_formats.h"

namespace zektrel {

SourcePicture::SourcePicture(std::unique_ptr<Impl> impl, std::optional<PictureReason> nameWarning)
    : impl_(std::move(impl)), nameWarning_(std::move(nameWarning)) {}
// Defaulted here, not in the header, because destroying the unique_ptr needs Impl complete. A
// moved-from picture has a null impl_, so it may be assigned to or destroyed but not asked for
// anything.
SourcePicture::SourcePicture(SourcePicture&&) noexcept = default;
SourcePicture& SourcePicture::operator=(SourcePicture&&) noexcept = default;
SourcePicture::~SourcePicture() = default;

// Reached when there is no kept file to decode, which is a caller's mistake and so a logic_error,
// not a SourceLoadError. Undecoded() has to be non-null before a spend.
std::optional<PictureReason> SourcePicture::Impl::Spend(const StreamedDecode&) {
  throw std::logic_error("a picture without kept bytes spent");
}

std::vector<std::uint8_t> ReadHead(const SourceFile& file, std::size_t count) {
  std::vector<std::uint8_t> head(count);
  // A file shorter than `count` gives a shorter vector, with no zero padding left for a signature
  // check to see.
  head.resize(file.Read(head.data(), head.size()));
  return head;
}

namespace {

// "starts with 0x74 0x68 0x65 0x73": what a file no decoder recognises begins with.
std::string FirstBytesText(std::span<const std::uint8_t> head) {
  std::string text = "starts with";
  for (std::size_t i = 0; i < std::min<std::size_t>(head.size(), 4); ++i) {
    // Room for " 0x74" and its terminator, 6 characters.
    char byte[8];
    std::snprintf(byte, sizeof byte, " 0x%02x", head[i]);
    text += byte;
  }
  return text;
}

// What the file is, from its first bytes; an empty file is what its name says, if anything.
// `nameWarning` says so when the name's extension is another's.
const SourceFormat& FormatOf(const SourceFile& file, const std::string& path,
                             std::optional<PictureReason>& nameWarning) {
  std::uint8_t bytes[kSignatureBytes];
  const std::span<const std::uint8_t> head(bytes, file.Read(bytes, sizeof bytes));
  const SourceFormat* named = SourceFormatOf(path);
  // An empty file with a known extension goes to that format's decoder without an error or a name
  // warning.
  if (head.empty() && named != nullptr) return *named;
  const SourceFormat* format = SourceFormatOfBytes(head, named);
  if (format == nullptr) {
    if (head.empty()) {
      throw SourceLoadError(std::string(RowOf(PictureFault::Empty).words.zkt), PictureFault::Empty);
    }
    throw SourceLoadError("not a picture (" + FirstBytesText(head) + ")",
                          PictureFault::NotAPicture);
  }
  const std::string_view extension = PathExtension(path);
  // An unknown extension also warns, since `named` is then null; a name with no extension claims
  // nothing and does not.
  if (format != named && !extension.empty()) {
    nameWarning =
        PictureReason{PictureFault::NamedAsOther,
                      "read as " + std::string(format->name) +
                          " by its content, though its name ends in " + std::string(extension),
                      std::string(format->name)};
  }
  return *format;
}

// Runs `read` on the open file and its format; its error gets the path, and running out of
// memory is an error.
template <typename Read>
auto WithPath(const std::string& path, Read read) {
  try {
    const SourceFile file(path);
    std::optional<PictureReason> nameWarning;
    const SourceFormat& format = FormatOf(file, path, nameWarning);
    // `file` is closed when this returns, so the result must not refer to it.
    return read(file, format, std::move(nameWarning));
  } catch (const SourceLoadError& e) {
    // Built from reason(), not what(), so the path appears once; words() carries the kind and
    // detail on unchanged.
    throw SourceLoadError(path + ": " + e.reason(), e.words());
  } catch (const std::bad_alloc&) {
    const std::string reason = "not enough memory to load the picture";
    throw SourceLoadError(path + ": " + reason,
                          PictureReason{PictureFault::OutOfMemory, reason, reason});
  }
}

}  // namespace

SourcePicture LoadSource(const std::string& path, CoreShare share) {
  return WithPath(path, [share](const SourceFile& file, const SourceFormat& format,
                                std::optional<PictureReason> nameWarning) {
    // Loading happens inside WithPath's try, so a decoder's errors and failed allocations get the
    // path too.
    return SourcePicture(format.decoder->load(file, format, share), std::move(nameWarning));
  });
}

SourceEstimate EstimateSource(const std::string& path) {
  return WithPath(
      path, [](const SourceFile& file, const SourceFormat& format, std::optional<PictureReason>) {
        return format.decoder->estimate(file, format);
      });
}

int SourcePicture::Width() const { return impl_->Width(); }

int SourcePicture::Height() const { return impl_->Height(); }

SourcePixels SourcePicture::Pixels(DecodeProgress* progress) { return impl_->Pixels(progress); }

const JpegData* SourcePicture::Undecoded() const { return impl_->Undecoded(); }

std::optional<PictureReason> SourcePicture::Spend(const StreamedDecode& decode) {
  return impl_->Spend(decode);
}

Turn SourcePicture::Orientation() const { return impl_->orientation; }

std::vector<PictureReason> SourcePicture::Warnings() const {
  // The name's warning comes first, then the decoder's, which is asked for at each call.
  std::vector<PictureReason> warnings;
  if (nameWarning_) warnings.push_back(*nameWarning_);
  if (std::optional<PictureReason> decoder = impl_->DecoderWarning()) {
    warnings.push_back(std::move(*decoder));
  }
  return warnings;
}

std::string SourcePicture::Warning() const { return WarningsText(Warnings()); }

}  // namespace zektrel
