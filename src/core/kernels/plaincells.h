#pragma once

#include "core/kernels/simd.h"

#include <cstddef>
#include <cstdint>

namespace varno {

// Reads a map file's plain cells from `p` on: up to three digits ended by
// "\n" or "\r\n", at most 255. Reads at most `count` of them into `out`, and
// at most (end - p - 3) / 5, so that eight bytes from each cell's start can
// be looked at without a bound check (`end` is where the bytes end); stops
// before the first cell that is not plain. Moves `p` past the cells read
// and returns how many; what is left is for the generic reading. Entries of
// `out` after those read may have been written too. Every tier reads the
// same cells as the plain one.
std::ptrdiff_t readPlainCells(const char*& p, const char* end, uint8_t* out, std::ptrdiff_t count,
                              SimdTier tier = simdTier());

} // namespace varno
