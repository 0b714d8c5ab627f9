/*
 * Finds and opens an image module at run time, and turns what it hands back into the program's own
 * types. The folders are tried in order until one holds a module whose table carries the expected
 * interface number; failing that, the error lists every path tried. Bitmaps and failures reported
 * through that table are then converted here.
 */
#include "source/image_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zektrel {
namespace {

// The folders looked in, first to last. ZEKTREL_INSTALLED_MODULES is relative to the program's
// folder.
std::vector<std::filesystem::path> ModuleFolders() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path buildFolder(ZEKTREL_BUILD_FOLDER);
  // A program at /b/bin/x with build folder /b gives "bin/x", while /usr/bin/x gives
  // "../usr/bin/x" and goes on to the installed folders.
  if (!error && !program.lexically_relative(buildFolder).native().starts_with("..")) {
    return {ZEKTREL_BUILT_MODULES};
  }
  std::vector<std::filesystem::path> folders;
  if (!error) {
    folders.push_back((program.parent_path() / ZEKTREL_INSTALLED_MODULES).lexically_normal());
  }
  // Normalizing above turned a path like /usr/bin/../lib into /usr/lib, so the same folder is not
  // searched and reported twice.
  if (folders.empty() || folders.front() != ZEKTREL_PREFIX_MODULES) {
    folders.emplace_back(ZEKTREL_PREFIX_MODULES);
  }
  return folders;
}

}  // namespace

void ThrowNoReader(std::string_view format, const ImageModuleError& error) {
  throw SourceLoadError("cannot read " + std::string(format) + " pictures: " + error.what(),
                        PictureFault::NoReader);
}

void ThrowModuleFailure(const ZektrelModuleMessage& message) {
  throw SourceLoadError(message.text, static_cast<PictureFault>(message.fault));
}

SourceBitmap ModuleBitmap(const ZektrelModuleBitmap& bitmap, void (*release)(void* owner)) {
  SourceBitmap result;
  // `release` is code inside the module, which must still be loaded when the last picture lets go.
  result.owner = {bitmap.owner, release};
  result.pixels = bitmap.pixels;
  result.stride = bitmap.stride;
  result.width = bitmap.width;
  result.height = bitmap.height;
  return result;
}

const void* LoadImageModule(const ImageModule& module, const void* (*table)(void* entry)) {
  std::string looked;
  for (const std::filesystem::path& folder : ModuleFolders()) {
    const std::filesystem::path place = folder / module.fileName;
    looked += (looked.empty() ? "" : ", ") + place.string();
    // RTLD_NOW makes a missing symbol fail here, where the next folder can be tried, not at a
    // later call.
    void* loaded = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr) continue;
    if (void* entry = dlsym(loaded, module.entry); entry != nullptr) {
      // Every table starts with its interface number.
      const void* calls = table(entry);
      // The handle is deliberately left open on success: closing it could unmap the table and its
      // functions.
      if (*static_cast<const int*>(calls) == module.interface) return calls;
    }
    dlclose(loaded);
    looked += " (of another build)";
  }
  throw ImageModuleError(std::string(module.description) + " " + module.fileName +
                         " is not installed with this program (looked for " + looked + ")");
}

}  // namespace zektrel
