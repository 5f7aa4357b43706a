#include "core/kernels/zoom2row.h"

#include <bit>
#include <cstring>

#if VARNO_SIMD_X86
#include <immintrin.h>
#endif

namespace varno {

namespace {

// Copies the cells whose bits are set in `changed`, the cell of bit b being
// column j + b / BitsPerCell. Returns the column of the first tile not
// resolved yet, -1 when all were copied.
template <int BitsPerCell, typename Bits>
inline int copyChangedCells(Bits changed, int j, uint32_t* top, uint32_t* bottom,
                            const uint8_t* cur, const Zoom2Tiles& tiles) {
    while (changed) {
        const int k = j + std::countr_zero(changed) / BitsPerCell;
        changed &= changed - 1;
        const uint64_t t = tiles.top[cur[k]];
        if (!t) return k;
        std::memcpy(top + 2 * k, &t, 8);
        std::memcpy(bottom + 2 * k, &tiles.bottom[cur[k]], 8);
    }
    return -1;
}

#if VARNO_SIMD_X86
// The rows of the four cells of tiles c[0] to c[3], side by side.
__attribute__((target("avx2"))) inline void zoom2Rows(const uint8_t* c, const Zoom2Tiles& tiles,
                                                      __m256i& top, __m256i& bottom) {
    const uint8_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    top = _mm256_setr_epi64x(int64_t(tiles.top[c0]), int64_t(tiles.top[c1]), int64_t(tiles.top[c2]),
                             int64_t(tiles.top[c3]));
    bottom = _mm256_setr_epi64x(int64_t(tiles.bottom[c0]), int64_t(tiles.bottom[c1]),
                                int64_t(tiles.bottom[c2]), int64_t(tiles.bottom[c3]));
}

// Four cells at once: their rows are put together in two 32-byte values.
// After a step only the changed cells are written, through masked stores.
// Returns where it stopped: at a tile not resolved yet (a group of four
// that holds one is not written at all; a few changed cells copied one by
// one stop at it), or before the last few columns. The narrower loops take
// over from there.
__attribute__((target("avx2,popcnt"))) int copyZoom2Avx2(uint32_t* top, uint32_t* bottom,
                                                         const uint8_t* cur, const uint8_t* before,
                                                         int j, int end, const Zoom2Tiles& tiles) {
    const __m256i zero = _mm256_setzero_si256();
    if (!before) {
        for (; j + 4 <= end; j += 4) {
            __m256i t, b;
            zoom2Rows(cur + j, tiles, t, b);
            const __m256i unresolved = _mm256_cmpeq_epi64(t, zero);
            if (!_mm256_testz_si256(unresolved, unresolved)) return j;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + 2 * j), t);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + 2 * j), b);
        }
        return j;
    }
    for (; j + 16 <= end; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + j));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + j));
        // 0xFF in each byte whose cell changed.
        __m128i changed = _mm_xor_si128(_mm_cmpeq_epi8(a, p), _mm_set1_epi32(-1));
        unsigned bits = unsigned(_mm_movemask_epi8(changed));
        if (!bits) continue;
        // A few changed cells (the edge of a patch) are copied one by one.
        if (std::popcount(bits) <= 4) {
            const int unresolved = copyChangedCells<1>(bits, j, top, bottom, cur, tiles);
            if (unresolved >= 0) return unresolved;
            continue;
        }
        for (int q = j; q < j + 16; q += 4, bits >>= 4, changed = _mm_srli_si128(changed, 4)) {
            if (!(bits & 15)) continue;
            // Each changed cell's byte widened to a mask of its 8 bytes.
            const __m256i mask = _mm256_cvtepi8_epi64(changed);
            __m256i t, b;
            zoom2Rows(cur + q, tiles, t, b);
            const __m256i unresolved = _mm256_and_si256(_mm256_cmpeq_epi64(t, zero), mask);
            if (!_mm256_testz_si256(unresolved, unresolved)) return q;
            _mm256_maskstore_epi64(reinterpret_cast<long long*>(top + 2 * q), mask, t);
            _mm256_maskstore_epi64(reinterpret_cast<long long*>(bottom + 2 * q), mask, b);
        }
    }
    return j;
}
#endif

} // namespace

int copyZoom2(uint32_t* top, uint32_t* bottom, const uint8_t* cur, const uint8_t* before, int from,
              int end, const Zoom2Tiles& tiles, SimdTier tier) {
    const uint64_t* tops = tiles.top;
    const uint64_t* bottoms = tiles.bottom;
    int j = from;
#if VARNO_SIMD_X86
    // The AVX2 loop goes first and the loops below finish the row.
    if (tier >= SimdTier::Avx2) j = copyZoom2Avx2(top, bottom, cur, before, j, end, tiles);
#endif
    if (!before) {
        for (; j < end; ++j) {
            const uint64_t t = tops[cur[j]];
            if (!t) return j;
            std::memcpy(top + 2 * j, &t, 8);
            std::memcpy(bottom + 2 * j, &bottoms[cur[j]], 8);
        }
        return end;
    }
#if VARNO_SIMD_X86
    if (tier >= SimdTier::Sse2)
        for (; j + 16 <= end; j += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + j));
            // Bit k: cell j + k changed.
            const unsigned changed = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
            const int unresolved = copyChangedCells<1>(changed, j, top, bottom, cur, tiles);
            if (unresolved >= 0) return unresolved;
        }
#else
    (void)tier;
#endif
    // Eight cells are compared at once; the changed ones are found from the
    // bytes that differ, so that neither a patch of one tile nor a busy area
    // costs a jump per cell.
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full, highs = 0x8080808080808080ull;
    for (; j + 8 <= end; j += 8) {
        uint64_t a, b;
        std::memcpy(&a, cur + j, 8);
        std::memcpy(&b, before + j, 8);
        const uint64_t diff = a ^ b;
        // The high bit of each byte that differs (cell k is byte k: the
        // bytes are read in memory order on a little-endian machine).
        const uint64_t changed = (((diff & low7) + low7) | diff) & highs;
        const int unresolved = copyChangedCells<8>(changed, j, top, bottom, cur, tiles);
        if (unresolved >= 0) return unresolved;
    }
    for (; j < end; ++j) {
        const uint8_t c = cur[j];
        if (before[j] == c) continue;
        const uint64_t t = tops[c];
        if (!t) return j;
        std::memcpy(top + 2 * j, &t, 8);
        std::memcpy(bottom + 2 * j, &bottoms[c], 8);
    }
    return end;
}

} // namespace varno
