#pragma once

// What the image modules (source/image_module.h) hand back through their plain interfaces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" {

// A reason or a warning, cut to fit; for a read that failed, its kind (a zektrel::PictureFault).
struct ZektrelModuleMessage {
  char text[512];
  int fault;
};

// BGR rows, 3 bytes a pixel, owned by the module until handed back to it for release.
struct ZektrelModuleBitmap {
  int width;
  int height;
  std::ptrdiff_t stride;
  const std::uint8_t* pixels;
  void* owner;
};
}

namespace zektrel {

// `text`, cut to fit, as the message's text.
inline void PutModuleMessage(std::string_view text, ZektrelModuleMessage* message) {
  const std::size_t length = std::min(text.size(), sizeof message->text - 1);
  std::memcpy(message->text, text.data(), length);
  message->text[length] = '\0';
}

}  // namespace zektrel
