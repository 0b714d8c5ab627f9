#pragma once

// jpeglib.h uses FILE and size_t without declaring them, so they come first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
