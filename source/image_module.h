#pragma once

#include <stdexcept>
#include <string_view>

#include "source/module_api.h"
#include "source/source_bitmap.h"

namespace zektrel {

// A module of this build's own readers, loaded on first use so that a run which never reads its
// formats never loads the libraries behind them (Qt's forty, libheif's and libavif's thirty).
struct ImageModule {
  const char* description;  // in reasons: "the Qt image module"
  const char* fileName;     // "libzektrel_qt_image.so"
  const char* entry;        // its one exported function, which returns its table of calls
  int interface;            // the table's first member in a module of this build
};

// The module could not be loaded: it is not installed beside the program, or it is of another
// build. what() names it and where it was looked for.
class ImageModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The table of calls `table` gets from the entry of the first module of this build found: for a
// program run from this build's folder, the module the build made; for any other, the one
// installed beside it, then the one of the prefix this build installs into, so that a copy of an
// installed program still finds it. Throws ImageModuleError.
const void* LoadImageModule(const ImageModule& module, const void* (*table)(void* entry));

// The reading of `format`'s pictures when its module could not be loaded: "cannot read HEIF
// pictures: the HEIF image module … is not installed with this program (looked for …)".
[[noreturn]] void ThrowNoReader(std::string_view format, const ImageModuleError& error);

// A reading a module reported failed, as the loader's error of its kind.
[[noreturn]] void ThrowModuleFailure(const ZektrelModuleMessage& message);

// A module's bitmap, handed back to `release` when the picture is done with it.
SourceBitmap ModuleBitmap(const ZektrelModuleBitmap& bitmap, void (*release)(void* owner));

// The same for a table of type Api, whose entry returns `const Api*`.
template <typename Api>
const Api& LoadImageModule(const ImageModule& module) {
  return *static_cast<const Api*>(LoadImageModule(module, [](void* entry) -> const void* {
    return reinterpret_cast<const Api* (*)()>(entry)();
  }));
}

}  // namespace zektrel
