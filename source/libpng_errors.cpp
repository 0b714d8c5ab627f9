// Linked into the Qt image module and into the programs that link Qt themselves. Qt's PNG reader
// gives libpng no error function, so libpng prints each error to standard error itself,
// unattributed and between other lines. This defines the function that installs libpng's
// handlers: Qt's calls come here first, and an error goes through Qt's message handler like
// libpng's warnings, where the module attaches it to the picture being read.
#include <dlfcn.h>
#include <png.h>

#include <QtGlobal>

namespace {

[[noreturn]] void ReportError(png_structp png, png_const_charp message) {
  qWarning("libpng error: %s", message);
  png_longjmp(png, 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void png_set_error_fn(png_structrp png,
                                                                        png_voidp errorData,
                                                                        png_error_ptr errorFn,
                                                                        png_error_ptr warningFn) {
  using Install = void (*)(png_structrp, png_voidp, png_error_ptr, png_error_ptr);
  static const auto install = reinterpret_cast<Install>(dlsym(RTLD_NEXT, "png_set_error_fn"));
  install(png, errorData, errorFn != nullptr ? errorFn : ReportError, warningFn);
}
