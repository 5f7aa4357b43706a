#pragma once

#include "core/kernels/simd.h"

#include <cstdint>

namespace varno {

// x * a / 255 in each byte of x, rounded as the painter rounds.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint64_t t = ((uint64_t(x) | (uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint32_t(t) | uint32_t(t >> 24);
}

// The object overlay's pixel rows, 32 bits a pixel. Every tier writes the
// same pixels as the plain one.

// d[0..n-1] = c.
void fillRow(uint32_t* d, int n, uint32_t c, SimdTier tier = simdTier());

// d = colour x a + d x (255 - a) over n pixels, a being cov[k], each product
// rounded as the painter rounds; a of 0 and 255 come out as the painter's
// shortcuts do. `times` holds the colour times each coverage 0..255
// (byteMul(colour, a)).
void blendRow(uint32_t* d, const uint8_t* cov, int n, const uint32_t* times,
              SimdTier tier = simdTier());

} // namespace varno
