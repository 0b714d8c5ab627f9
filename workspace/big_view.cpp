/*
 * Fills the preview's pixels by enlarging the converted image twofold.
 */
#include "workspace/big_view.h"

namespace zektrel {

BigView::BigView(const LevelImage& image) { EnlargeLevels(image, 2, pixels.data()); }

}  // namespace zektrel
