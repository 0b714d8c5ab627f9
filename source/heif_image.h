#pragma once

namespace zektrel {

// Loads the HEIF image module now, not with the first HEIF or AVIF file: a fuzz target's coverage
// counts only the code loaded before it starts. One that cannot be loaded is reported by those
// files' reading.
void PrepareHeifImage();

}  // namespace zektrel
