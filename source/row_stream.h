#pragma once

#include <cstdint>
#include <functional>

#include "source/source_picture.h"

namespace zektrel {

using RowConsumer = std::function<void(const std::uint8_t* bgr)>;

// Hands rows firstRow .. endRow - 1 of the picture to `consume`, top to bottom, on the calling
// thread. A JPEG not decoded yet is decoded meanwhile on a second thread into a small ring of
// rows, so decoding and consuming overlap and the picture is never held whole; such a picture
// is spent afterwards (0 x 0). After a decode failure the remaining rows are white and
// SourceDecodeError is thrown once every row has been handed over, as SourceToRgb would.
void StreamSourceRows(SourcePicture& picture, int firstRow, int endRow, const RowConsumer& consume);

}  // namespace zektrel
