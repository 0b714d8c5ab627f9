// Linked beside libpng_errors.cpp. Qt's PNG reader lets libpng allocate whatever a chunk beside
// the pixels declares: a text chunk of a few hundred bytes declaring 2 GB is given them before
// the read finds the file too short. Nothing here uses those chunks (the EXIF orientation is read
// from the file itself), so every read structure Qt makes skips them unread, as it skips the
// unknown ones: what remains beside the pixels is a few small chunks of bounded length.
#include <dlfcn.h>
#include <png.h>

extern "C" __attribute__((visibility("default"))) png_structp png_create_read_struct(
    png_const_charp version, png_voidp errorData, png_error_ptr errorFn, png_error_ptr warningFn) {
  using Create = png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "png_create_read_struct"));
  png_structp png = create(version, errorData, errorFn, warningFn);
  if (png == nullptr) return png;
  // Text, the colour profile, suggested palettes, EXIF, calibration and scale: each as long as it
  // declares.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 8);
  return png;
}
