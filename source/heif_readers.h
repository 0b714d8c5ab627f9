#pragma once

// The readers of the HEIF image module (heif_image_module.cpp), which wraps them in its plain
// interface. Each reads the whole file from its bytes and throws SourceLoadError.
#include <cstdint>
#include <span>

#include "engine/turn.h"
#include "source/heif_image_api.h"
#include "source/source_bitmap.h"

namespace zektrel {

struct HeifFileBytes {
  std::span<const std::uint8_t> bytes;
  std::int64_t fileBytes = 0;  // the size the budget is reckoned from
};

struct HeifPicture {
  SourceBitmap bitmap;
  Turn orientation;
};

// The upright size, and what decoding takes beside the file's bytes; checked against the budget.
ZektrelHeifSize EstimateHeif(const HeifFileBytes& file);
HeifPicture LoadHeif(const HeifFileBytes& file, int cores);
ZektrelHeifSize EstimateAvif(const HeifFileBytes& file);
HeifPicture LoadAvif(const HeifFileBytes& file, int cores);

}  // namespace zektrel
