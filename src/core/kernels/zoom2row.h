#pragma once

#include "core/kernels/simd.h"

#include <cstdint>

namespace varno {

// The cells of every tile value at zoom 2: a cell's top row of two pixels
// and its bottom row. A tile not resolved yet holds 0 in both; a resolved
// one never does, since its pixels are opaque.
struct Zoom2Tiles {
    uint64_t top[256];
    uint64_t bottom[256];
};

// Draws view columns from..end-1 of one row at zoom 2 into the pixel rows
// `top` and `bottom` (two pixels a column), the tiles of the columns being
// cur[j], skipping a column whose tile equals before[j] (when `before` is
// given). Stops at the first tile to draw that is not resolved yet and
// returns its column; returns `end` when done. Every tier writes the same
// pixels and returns the same column as the plain one.
int copyZoom2(uint32_t* top, uint32_t* bottom, const uint8_t* cur, const uint8_t* before, int from,
              int end, const Zoom2Tiles& tiles, SimdTier tier = simdTier());

} // namespace varno
