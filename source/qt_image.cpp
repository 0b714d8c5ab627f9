#include "source/qt_image.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "source/qt_decoder.h"
#include "source/qt_image_api.h"
#include "source/source_picture.h"

namespace zektrel {
namespace {

// Where a program looks for the module, first to last. One run from this build's folder takes
// the module the build made; any other, the module installed beside it
// (ZEKTREL_INSTALLED_MODULE, relative to the program's folder), then the one of the prefix this
// build installs into, so that a copy of an installed program still finds it.
std::vector<std::filesystem::path> ModulePlaces() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path buildFolder(ZEKTREL_BUILD_FOLDER);
  if (!error && !program.lexically_relative(buildFolder).native().starts_with("..")) {
    return {ZEKTREL_BUILT_MODULE};
  }
  std::vector<std::filesystem::path> places;
  if (!error)
    places.push_back((program.parent_path() / ZEKTREL_INSTALLED_MODULE).lexically_normal());
  if (places.empty() || places.front() != ZEKTREL_PREFIX_MODULE) {
    places.emplace_back(ZEKTREL_PREFIX_MODULE);
  }
  return places;
}

// The first module of this build found; the reason none was, naming the module and the places.
const ZektrelQtImageApi& Module() {
  static const ZektrelQtImageApi* const api = []() -> const ZektrelQtImageApi* {
    const std::vector<std::filesystem::path> places = ModulePlaces();
    std::string looked;
    for (const std::filesystem::path& place : places) {
      looked += (looked.empty() ? "" : ", ") + place.string();
      void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) continue;
      using Entry = const ZektrelQtImageApi* (*)();
      const auto entry = reinterpret_cast<Entry>(dlsym(module, "ZektrelQtImage"));
      if (entry != nullptr && entry()->interface == ZEKTREL_QT_IMAGE_INTERFACE) return entry();
      dlclose(module);
      looked += " (of another build)";
    }
    throw QtImageModuleError("the Qt image module " + places.back().filename().string() +
                             " is not installed with this program (looked for " + looked + ")");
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

SourceBitmap ReadQtBitmap(int descriptor, const QtReading& reading, std::string_view name) {
  const ZektrelQtImageApi* module = nullptr;
  try {
    module = &Module();
  } catch (const QtImageModuleError& error) {
    throw SourceLoadError("cannot read " + std::string(name) + " pictures: " + error.what(),
                          PictureFault::NoReader);
  }
  const std::string named(name);
  const ZektrelQtFormat read{reading.format, named.c_str(),
                             reading.alpha == QtReading::Alpha::OverWhite ? 1 : 0};
  ZektrelQtBitmap bitmap{};
  ZektrelQtMessage message{};
  if (const ZektrelQtOutcome outcome = module->readBitmap(descriptor, &read, &bitmap, &message);
      outcome != ZEKTREL_QT_DONE) {
    throw SourceLoadError(message.text, static_cast<PictureFault>(message.fault));
  }
  SourceBitmap result;
  result.owner = {bitmap.owner, module->releaseBitmap};
  result.pixels = bitmap.pixels;
  result.stride = bitmap.stride;
  result.width = bitmap.width;
  result.height = bitmap.height;
  if (message.text[0] != '\0') {
    result.warning = PictureReason{PictureFault::Flawed, message.text, message.text};
  }
  return result;
}

std::string EncodeGrayPng(const std::uint8_t* gray, int width, int height) {
  const ZektrelQtImageApi* module = nullptr;
  try {
    module = &Module();
  } catch (const QtImageModuleError& error) {
    throw PngWriteError(error.what());
  }
  std::string png;
  auto take = [](void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->assign(bytes, size);
  };
  ZektrelQtMessage message{};
  if (module->encodeGrayPng(gray, width, height, take, &png, &message) != ZEKTREL_QT_DONE) {
    throw PngWriteError(message.text);
  }
  return png;
}

}  // namespace zektrel
