#include "source/qt_image.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "source/qt_image_api.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// A program run from this build's folder takes the module the build made; an installed one the
// module installed beside it (ZEKTREL_INSTALLED_MODULE, relative to the program's folder), never
// a path outside its installation.
std::filesystem::path ModulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw QtImageModuleError("cannot find the Qt image module: the program's own path is unknown");
  }
  const std::filesystem::path buildFolder(ZEKTREL_BUILD_FOLDER);
  if (program.lexically_relative(buildFolder).native().starts_with("..")) {
    return program.parent_path() / ZEKTREL_INSTALLED_MODULE;
  }
  return ZEKTREL_BUILT_MODULE;
}

const ZektrelQtImageApi& Module() {
  static const ZektrelQtImageApi* const api = [] {
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      throw QtImageModuleError(std::string("cannot load the Qt image module: ") + dlerror());
    }
    using Entry = const ZektrelQtImageApi* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "ZektrelQtImage"));
    if (entry == nullptr) {
      throw QtImageModuleError(std::string("the Qt image module is broken: ") + dlerror());
    }
    return entry();
  }();
  return *api;
}

}  // namespace

void PrepareQtImage() {
  try {
    Module().claimMainThread();
  } catch (const QtImageModuleError&) {
    // left for ReadQtBitmap and EncodeGrayPng to report
  }
}

QtBitmap ReadQtBitmap(int descriptor, bool png) {
  const ZektrelQtImageApi& module = Module();
  ZektrelQtBitmap read{};
  char message[512];
  if (const int status = module.readBitmap(descriptor, png ? 1 : 0, &read, message, sizeof message);
      status != 0) {
    throw SourceLoadError(message, static_cast<SourceLoadError::Cause>(status - 1));
  }
  QtBitmap bitmap;
  bitmap.owner = {read.owner, module.releaseBitmap};
  bitmap.pixels = read.pixels;
  bitmap.stride = read.stride;
  bitmap.width = read.width;
  bitmap.height = read.height;
  return bitmap;
}

std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height, std::string& png) {
  try {
    char message[512];
    auto take = [](void* context, const char* bytes, std::size_t size) {
      static_cast<std::string*>(context)->assign(bytes, size);
    };
    if (Module().encodeGrayPng(gray, width, height, take, &png, message, sizeof message) != 0) {
      return message;
    }
    return {};
  } catch (const QtImageModuleError& error) {
    return error.what();
  }
}

}  // namespace zektrel
