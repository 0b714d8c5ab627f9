/*
 * Lets libtiff read a TIFF through callbacks on an already open SourceFile, and copies out the
 * tags that choose how a page is read. The callbacks share one Input, which holds the read
 * position and the first error and warning. TiffFile owns that Input and the libtiff handle, while
 * the SourceFile stays its caller's and has to outlive it.
 */
#include "source/tiff_file.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "source/file_bytes.h"
#include "source/source_picture.h"

namespace zektrel {

// Held by pointer in TiffFile because libtiff keeps its raw address for the callbacks.
struct TiffFile::Input {
  const SourceFile& file;
  toff_t at = 0;
  std::string error;
  std::string warning;
};

namespace {

using Input = TiffFile::Input;

tmsize_t ReadTiff(thandle_t handle, void* bytes, tmsize_t count) {
  auto& input = *static_cast<Input*>(handle);
  // pread takes its own offset and leaves the descriptor's position alone. `at` moves by the bytes
  // actually read, and not at all on an error.
  const ssize_t got = pread(input.file.Descriptor(), bytes, static_cast<std::size_t>(count),
                            static_cast<off_t>(input.at));
  if (got < 0) return -1;
  input.at += static_cast<toff_t>(got);
  return got;
}

tmsize_t WriteTiff(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
  auto& input = *static_cast<Input*>(handle);
  const toff_t base = whence == SEEK_CUR   ? input.at
                      : whence == SEEK_END ? static_cast<toff_t>(input.file.Size())
                                           : 0;
  // No bound is checked here: a position past the end shows up when the read there gets no bytes.
  input.at = base + offset;
  return input.at;
}

// The descriptor belongs to the SourceFile, which LoadTiff may still hand to Qt after the TiffFile
// is gone.
int CloseTiff(thandle_t) { return 0; }

toff_t SizeTiff(thandle_t handle) {
  return static_cast<toff_t>(static_cast<Input*>(handle)->file.Size());
}

// Zero means no mapping, so libtiff reads through ReadTiff.
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

void KeepFirst(std::string& kept, const char* format, va_list arguments) {
  // Later messages often just follow from the first, which is cut to 255 characters.
  if (!kept.empty()) return;
  char text[256];
  std::vsnprintf(text, sizeof text, format, arguments);
  kept = text;
}

int KeepError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  KeepFirst(static_cast<Input*>(data)->error, format, arguments);
  // 1 tells libtiff the message is handled, so its global handler does not print it.
  return 1;
}

int KeepWarning(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  KeepFirst(static_cast<Input*>(data)->warning, format, arguments);
  return 1;
}

}  // namespace

TiffFile::TiffFile(const SourceFile& file) : input_(new Input{file, 0, {}, {}}) {
  const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, input_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), KeepWarning, input_.get());
  tiff_ = TIFFClientOpenExt("picture", "rm", input_.get(), ReadTiff, WriteTiff, SeekTiff, CloseTiff,
                            SizeTiff, MapNothing, UnmapNothing, options.get());
  if (tiff_ == nullptr) {
    // The destructor does not run when the constructor throws, but input_, already built, is still
    // freed.
    throw SourceLoadError("damaged TIFF (" + Error("no first page") + ")", PictureFault::Damaged);
  }
}

TiffFile::~TiffFile() {
  // Closing calls back with the Input, so it must happen here, before input_ is destroyed.
  if (tiff_ != nullptr) TIFFClose(tiff_);
}

std::string TiffFile::Error(const char* otherwise) const {
  return input_->error.empty() ? otherwise : input_->error;
}

const std::string& TiffFile::Warning() const { return input_->warning; }

TiffPage ReadTiffPage(const TiffFile& tiff) {
  // A tag read with plain TIFFGetField keeps TiffPage's initial value when absent: no photometric
  // stays 0, which IsDeepTiff turns down.
  TiffPage page;
  TIFF* t = tiff.get();
  std::uint16_t* extraKinds = nullptr;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &page.height);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &page.bits);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &page.photometric);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &page.sampleFormat);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &page.planes);
  TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &page.inks);
  if (TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &page.extraSamples, &extraKinds) &&
      page.extraSamples > 0 && extraKinds != nullptr) {
    // The array belongs to libtiff, so the first kind is copied out rather than the pointer kept.
    page.firstExtraKind = extraKinds[0];
  }
  return page;
}

}  // namespace zektrel
